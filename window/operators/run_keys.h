#pragma once

#include "operators/operations_log.h"

#include <QString>

class OperatorRun;
class QKeyEvent;

// Tells run of a key pressed in a window's entry: a correction (Backspace, Delete, Esc, take
// back, put back) or any other key; a modifier alone is no key.
void CountKey(OperatorRun &run, const QKeyEvent &event);

// What the window says when the runs could not go to the log at logPath (see SettleRuns);
// empty once they did.
QString RunsNotLoggedText(const LogAppend &appended, const QString &logPath);
