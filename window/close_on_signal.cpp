/*
 * Rejects the visible dialogs first, then queues the window's close, so that it runs from the
 * event loop and not inside this callback.
 */
#include "close_on_signal.h"

#include "termination_signals.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

void CloseOnTerminationSignals(QWidget &window) {
    OnTerminationSignals(&window, [&window] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
        QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    });
}
