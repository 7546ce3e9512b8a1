/*
 * Defers a callback past a window's first paint with an event filter that the window owns and that
 * removes itself after one use.
 */
#include "first_frame.h"

#include <QEvent>
#include <QTimer>

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QObject *window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The zero timer waits for the event loop; with the window as context, the call is
            // dropped if the window goes first.
            QTimer::singleShot(0, parent(), then_);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void AfterFirstFrame(QObject *window, std::function<void()> then) {
    new FirstPaint(window, std::move(then));
}
