#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

// The thread of a plugin's worker (the sound's player, the sharing's connection): the worker is
// moved to it and deleted with it, so nothing the worker waits on holds up the window.
class WorkerThread {
public:
    WorkerThread(QObject *worker, const QString &name);
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    void start() { thread_->start(); }
    // Until end: the worker may be given work.
    bool running() const { return thread_ != nullptr; }
    // Runs stop on the worker's thread, then ends the thread, waiting up to two seconds. False
    // when it is stuck (in a server that does not answer): the thread is then left to the
    // process's end, never destroyed, and the process must end with _exit.
    bool end(const std::function<void()> &stop);

private:
    QObject *worker_;
    QThread *thread_;
    bool stuck_ = false;
};
