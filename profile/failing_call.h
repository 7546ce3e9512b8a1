#pragma once

#include "system_calls.h"

#include <cerrno>

// For tests: for the lifetime of the object, the nth call (counting from 1) of one entry of
// Sys() fails with error, as the kernel would fail it (-1 and errno); every other call goes
// through. With nth 0 nothing fails, and calls() counts the calls: a dry run tells how many
// there are to fail in turn.
//
//     const FailNthCall<&SystemCalls::fsync> third(3, EIO);
template <auto Entry> class FailNthCall;

template <typename R, typename... Args, R (*SystemCalls::*Entry)(Args...)>
class FailNthCall<Entry> {
public:
    FailNthCall(int nth, int error) {
        state() = {nth, error, 0, Sys().*Entry};
        Sys().*Entry = &failing;
    }
    ~FailNthCall() { Sys().*Entry = state().real; }
    FailNthCall(const FailNthCall &) = delete;
    FailNthCall &operator=(const FailNthCall &) = delete;

    // The calls made so far, the failed one included.
    int calls() const { return state().calls; }

private:
    struct State {
        int nth = 0;
        int error = 0;
        int calls = 0;
        R (*real)(Args...) = nullptr;
    };
    static State &state() {
        static State value;
        return value;
    }
    static R failing(Args... args) {
        State &s = state();
        if (++s.calls == s.nth) {
            errno = s.error;
            return R(-1);
        }
        return s.real(args...);
    }
};

// For tests: for the lifetime of the object, the nth pwrite (counting from 1) writes only the
// first half of what it is given (at least one byte) and returns that, and the failures
// pwrite calls after it fail with error: a write that stops midway, as on a disk that fills.
// With nth 0 nothing changes, and calls() counts the calls.
class ShortWriteNthCall {
public:
    ShortWriteNthCall(int nth, int failures, int error) {
        state() = {nth, failures, error, 0, Sys().pwrite};
        Sys().pwrite = &shortWriting;
    }
    ~ShortWriteNthCall() { Sys().pwrite = state().real; }
    ShortWriteNthCall(const ShortWriteNthCall &) = delete;
    ShortWriteNthCall &operator=(const ShortWriteNthCall &) = delete;

    int calls() const { return state().calls; }

private:
    struct State {
        int nth = 0;
        int failures = 0;
        int error = 0;
        int calls = 0;
        ssize_t (*real)(int, const void *, size_t, off_t) = nullptr;
    };
    static State &state() {
        static State value;
        return value;
    }
    static ssize_t shortWriting(int fd, const void *buffer, size_t size, off_t offset) {
        State &s = state();
        ++s.calls;
        if (s.nth > 0 && s.calls == s.nth && size > 0)
            return s.real(fd, buffer, (size + 1) / 2, offset);
        if (s.nth > 0 && s.calls > s.nth && s.calls <= s.nth + s.failures) {
            errno = s.error;
            return -1;
        }
        return s.real(fd, buffer, size, offset);
    }
};
