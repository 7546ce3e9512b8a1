/*
 * Polls the top-level windows on a timer that also fires inside a box's own exec(), which is how a
 * handler blocked there goes on. The lists seen, icons and buttons grow together, so one index
 * means one box.
 */
#include "message_box_catcher.h"

#include <QAbstractButton>
#include <QApplication>

MessageBoxCatcher::MessageBoxCatcher() {
    connect(&timer_, &QTimer::timeout, this, [this] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                seen << box->windowTitle() + u'|' + box->text();
                icons << box->icon();
                QStringList texts;
                QAbstractButton *chosen = nullptr;
                // A name is used up by its box even if no button bears it.
                const QString click = clicks.isEmpty() ? QString() : clicks.takeFirst();
                for (QAbstractButton *button : box->buttons()) {
                    texts << button->text();
                    if (button->text() == click)
                        chosen = button;
                }
                buttons << texts.join(u'|');
                if (chosen)
                    chosen->click();
                else
                    box->accept();
            }
        }
    });
    timer_.start(5);
}
