#include "full_fonts.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void SwitchToFullFonts(const FullFonts &full) {
    if (!full)
        return;
    UseFullFonts(full);
    // The application font keeps its family, so Qt itself tells no widget of a change.
    for (QWidget *widget : QApplication::allWidgets()) {
        QEvent change(QEvent::FontChange);
        QApplication::sendEvent(widget, &change);
        widget->update();
    }
}
