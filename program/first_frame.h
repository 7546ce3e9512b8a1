#pragma once

#include <QObject>

#include <functional>

// Runs then once the first frame of window is out: after its first paint, once the event loop
// is back.
void AfterFirstFrame(QObject *window, std::function<void()> then);
