/*
 * Keeps a label's unbroken text in a dynamic property beside the text it displays, because fitting
 * replaces the displayed text with one broken to a width. ShowStatusLine writes both, and
 * FitStatusLine starts from the property, so fitting again at another width does not build on
 * earlier breaks.
 */
#include "status_line.h"

#include "caption_breaks.h"

#include <QLabel>
#include <QWidget>

QLabel *MakeStatusLine(QWidget *window, const QString &objectName, bool wraps) {
    auto *line = new QLabel(window);
    line->setObjectName(objectName);
    line->setTextFormat(Qt::PlainText);
    line->setFocusPolicy(Qt::NoFocus);
    line->setWordWrap(wraps);
    line->hide();
    return line;
}

namespace {

// What the line says, before it is broken to its width.
const char *const composed = "composedText";

} // namespace

bool ShowStatusLine(QLabel *line, const QString &text, bool warning) {
    // A hidden line counts as empty, so hiding it twice reports no change.
    const QString before = line->isHidden() ? QString() : line->property(composed).toString();
    if (text.isEmpty()) {
        line->hide();
    } else {
        // Starting from the parent's palette drops an earlier warning colour.
        QPalette palette = line->parentWidget()->palette();
        if (warning)
            palette.setColor(QPalette::WindowText, QColor(0xa0, 0x30, 0x00));
        line->setPalette(palette);
        line->setProperty(composed, text);
        line->setText(text);
        line->show();
    }
    return before != (line->isHidden() ? QString() : line->property(composed).toString());
}

void FitStatusLine(QLabel *line, int width) {
    if (line->wordWrap())
        line->setText(
            BreakBetweenParts(line->property(composed).toString(), line->fontMetrics(), width));
}
