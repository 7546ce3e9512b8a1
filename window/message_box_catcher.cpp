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
                for (const QAbstractButton *button : box->buttons())
                    texts << button->text();
                buttons << texts.join(u'|');
                box->accept();
            }
        }
    });
    timer_.start(5);
}
