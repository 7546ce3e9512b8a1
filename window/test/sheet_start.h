#pragma once

#include <QString>

// Runs the window of a test keyed a sheet at a time on the items items of folder, once the
// application is up: takes the lock of every item file, opens the test, and shows the window
// until it closes. Refuses, in a box and on standard error, a folder that is missing, an item
// file another window holds, and a test that cannot be opened. The exit status: 0, or 1 for a
// refused start or an item file left unsaved.
int RunSheetWindow(const QString &folder, int items);

// Started by another window that hands its tally over (F7): waits until that program, whose
// process id ZELVORA_AFTER gives, has ended and let its locks go, for at most ten seconds.
void WaitForTheWindowHandingOver();
