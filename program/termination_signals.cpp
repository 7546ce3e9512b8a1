/*
 * Turns a termination signal into a call made from the Qt event loop. The handler writes a byte to
 * one end of a socket pair, and a notifier on the other end reads it, sets the flag and calls end.
 * The handlers are installed last, once the sockets and notifier exist.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSocket[2] = {-1, -1};
bool endingOnSignal = false;

// Only async-signal-safe work here: wake the event loop.
void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
}

} // namespace

bool EndingOnSignal() {
    return endingOnSignal;
}

void OnTerminationSignals(QObject *context, std::function<void()> end) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [end = std::move(end)] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalSocket[1], &byte, 1);
        // Set before end runs, so that code called by it already sees EndingOnSignal as true.
        endingOnSignal = true;
        end();
    });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
