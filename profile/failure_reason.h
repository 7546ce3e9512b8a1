#pragma once

#include <QString>

// Why an access to the tally file failed, in the window's language.

// The system's own text for errno code.
QString SystemReason(int code);

QString DanglingLinkReason();
QString NotRegularFileReason();
QString TooLargeReason();
QString SaveTooLargeReason();
QString ReadOnlyMarkReason();
QString ChangedByAnotherProgramReason();
