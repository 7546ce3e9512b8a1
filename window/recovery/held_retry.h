#pragma once

#include "store_status.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <optional>

class InputController;
class QFileSystemWatcher;
class QTimer;

// While answers are held, their save is retried on its own, as an event like any other that
// moves no focus: when the tally file or its folder changes (at most once a second, since a
// failing save can change the folder itself) and every 5 s; it stops once nothing is held. A
// run whose lock has not been taken tries it again at every retry.
class HeldRetry : public QObject {
    Q_OBJECT

public:
    HeldRetry(InputController &controller, QObject *parent);

    // How the lock is tried again: nothing once it is taken, else why not. Tried at once.
    void setLockRetry(std::function<std::optional<StoreStatus>()> retry);
    // Why the run's lock has not been taken yet, while it has not.
    const std::optional<StoreStatus> &lockProblem() const { return lockProblem_; }
    // After every event: runs while anything is held, and stops once nothing is.
    void follow();

private:
    void retry();

    InputController &controller_;
    QTimer *timer_;
    QFileSystemWatcher *watcher_;
    QElapsedTimer sinceRetry_;
    std::function<std::optional<StoreStatus>()> lockRetry_;
    std::optional<StoreStatus> lockProblem_;
};
