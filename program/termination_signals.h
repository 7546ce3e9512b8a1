#pragma once

#include <functional>

class QObject;

// Makes SIGTERM, SIGINT and SIGHUP call end from the event loop (never from the signal
// handler), so the window's close handling, which records pending answers and saves the
// note, runs. end lives as long as context.
void OnTerminationSignals(QObject *context, std::function<void()> end);

// Whether a termination signal has arrived: the program is ending on it, and must neither
// ask nor wait for anything.
bool EndingOnSignal();
