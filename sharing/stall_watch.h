#pragma once

#include <QMutex>

#include <atomic>

// Sees a call to the server that waits on a silent network: the worker's thread is blocked in
// it and cannot see it itself. The worker says when its calls begin and end and which socket
// they use; another thread asks cutIfStalled now and then, which shuts the socket down when a
// call has waited too long, so that the call returns with an error and the worker connects
// again. Thread-safe.
class StallWatch {
public:
    // One call (or several nested) of the worker; the first begins the wait.
    class Call {
    public:
        explicit Call(StallWatch &watch);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        StallWatch &watch_;
    };

    // The socket of the open connection; cleared before the connection is closed, so that a
    // cut never reaches a socket number that was given to something else meanwhile.
    void setSocket(int socket);
    void clearSocket();

    // When a call has waited at least limitMilliseconds on a socket: shuts it down, once per
    // call, and returns true.
    bool cutIfStalled(qint64 limitMilliseconds);
    // Whether the last failure came from a cut, and forgets it.
    bool takeCut();

private:
    QMutex mutex_;
    int socket_ = -1;
    int depth_ = 0;
    qint64 since_ = 0;
    bool cutThisCall_ = false;
    std::atomic<bool> cut_ = false;
};
