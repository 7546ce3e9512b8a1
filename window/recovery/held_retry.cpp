/*
 * Retries the save of held answers from a timer and from file system changes. follow() switches
 * both on and off according to whether anything is held, so it has to run after each event.
 */
#include "recovery/held_retry.h"

#include "input_controller.h"
#include "mRWINI.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

constexpr int retryIntervalMs = 5000;

} // namespace

HeldRetry::HeldRetry(InputController &controller, QObject *parent)
    : QObject(parent)
    , controller_(controller)
    , timer_(new QTimer(this))
    , watcher_(new QFileSystemWatcher(this)) {
    timer_->setInterval(retryIntervalMs);
    connect(timer_, &QTimer::timeout, this, &HeldRetry::retry);
    // sinceRetry_ is invalid until the first retry, so the first change acts at once. Later, a
    // change 400 ms after a retry is passed over and one after 1000 ms retries.
    const auto changed = [this] {
        if (!sinceRetry_.isValid() || sinceRetry_.elapsed() >= 1000)
            retry();
    };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void HeldRetry::setLockRetry(std::function<std::optional<StoreStatus>()> retry) {
    lockRetry_ = std::move(retry);
    lockProblem_ = lockRetry_();
}

void HeldRetry::retry() {
    // Once the held answers wait for the operator's decision, nothing is written unattended.
    if (controller_.held().isEmpty() || controller_.heldWaitsForOperator())
        return;
    // Restarted before the save, so changes the save itself makes in the folder fall within the
    // quiet second.
    sinceRetry_.start();
    if (lockRetry_)
        lockProblem_ = lockRetry_();
    controller_.retrySave();
}

void HeldRetry::follow() {
    if (!controller_.held().isEmpty()) {
        if (!timer_->isActive())
            timer_->start();
        const QString tally = mRWINI::IniPath(QStringLiteral("Sum"));
        const QStringList watched = {tally, QFileInfo(tally).absolutePath()};
        // A rename replaces the watched file: it is watched again.
        for (const QString &path : watched) {
            if (!watcher_->files().contains(path) && !watcher_->directories().contains(path) &&
                QFileInfo::exists(path))
                watcher_->addPath(path);
        }
    } else if (timer_->isActive()) {
        // The active timer also marks that watching is on, so both are taken down together, once.
        timer_->stop();
        if (const QStringList paths = watcher_->files() + watcher_->directories(); !paths.isEmpty())
            watcher_->removePaths(paths);
    }
}
