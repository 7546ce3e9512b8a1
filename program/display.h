#pragma once

#include <QString>

// Whether a window system may be reached: a display or a Wayland socket is named, or Qt is
// told which platform to use.
bool HasDisplay();

// What the program says when it cannot open its window for want of a display.
QString NoDisplayMessage();

// Makes Qt's failure to reach the window system (its platform plugin cannot connect) end the
// program with NoDisplayMessage() on standard error and exit status 1, rather than Qt's
// English abort; Qt's own warnings of the window system are held back until
// WindowSystemReached(). Other messages go where Qt sends them.
void EndQuietlyWithoutDisplay();
void WindowSystemReached();
