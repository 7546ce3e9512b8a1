#pragma once

#include <QString>

// For tests that must run without root's rights: what RunTestAsNobody returns when it cannot
// switch accounts.
constexpr int NobodyUnavailable = -2;

// Runs one test function of the running QTest executable again, as the account nobody
// (setpriv), from a copy of the executable that nobody may run. Returns the run's exit
// status: 0 when the function passed.
int RunTestAsNobody(const QString &testFunction);
