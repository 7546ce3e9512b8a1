/*
 * Times the worker's outermost call and lets another thread break it by shutting down its socket,
 * with one mutex guarding the depth, the start time and the socket.
 */
#include "stall_watch.h"

#include <chrono>

#include <sys/socket.h>

namespace {

// A monotonic clock: a change of the wall clock neither cuts a call nor spares one.
qint64 nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

StallWatch::Call::Call(StallWatch &watch)
    : watch_(watch) {
    const QMutexLocker lock(&watch_.mutex_);
    // A nested call keeps the outer start: with the outer begun at 1000 ms and an inner one at
    // 4000, a limit of 5000 is reached at 6000.
    if (watch_.depth_++ == 0) {
        watch_.since_ = nowMilliseconds();
        watch_.cutThisCall_ = false;
    }
}

StallWatch::Call::~Call() {
    const QMutexLocker lock(&watch_.mutex_);
    --watch_.depth_;
}

void StallWatch::setSocket(int socket) {
    const QMutexLocker lock(&mutex_);
    socket_ = socket;
}

void StallWatch::clearSocket() {
    const QMutexLocker lock(&mutex_);
    socket_ = -1;
}

bool StallWatch::cutIfStalled(qint64 limitMilliseconds) {
    const QMutexLocker lock(&mutex_);
    if (depth_ == 0 || socket_ < 0 || cutThisCall_ ||
        nowMilliseconds() - since_ < limitMilliseconds)
        return false;
    cutThisCall_ = true;
    // Set before the shutdown, because the worker it wakes may ask takeCut, which takes no lock,
    // straight away.
    cut_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    return true;
}

bool StallWatch::takeCut() {
    return cut_.exchange(false);
}
