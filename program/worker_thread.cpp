/*
 * Moves a worker to a thread of its own and ends that thread with a bounded wait.
 */
#include "worker_thread.h"

namespace {
// How long the end waits for the worker to stop.
constexpr int endMilliseconds = 2000;
} // namespace

WorkerThread::WorkerThread(QObject *worker, const QString &name)
    : worker_(worker)
    , thread_(new QThread) {
    thread_->setObjectName(name);
    worker_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
}

WorkerThread::~WorkerThread() {
    end({});
}

bool WorkerThread::end(const std::function<void()> &stop) {
    if (!thread_)
        return !stuck_;
    if (stop)
        QMetaObject::invokeMethod(worker_, stop, Qt::QueuedConnection);
    thread_->quit();
    stuck_ = !thread_->wait(endMilliseconds);
    if (!stuck_)
        delete thread_;
    // Cleared even after a wait that timed out, so a later call, such as the destructor's, returns
    // the kept result at once.
    thread_ = nullptr;
    return !stuck_;
}
