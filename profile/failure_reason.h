#pragma once

#include <QString>

// Why an access to the tally file failed, in the window's language.

// The reason for errno code: in Chinese for the common causes (no permission, a full disk,
// a read-only file system, a missing folder) with the system's own text after it, the
// system's text alone otherwise.
QString SystemReason(int code);

QString DanglingLinkReason();
// link: a symbolic link of another account, which is not followed (see ResolveLinks).
QString UntrustedLinkReason(const QString &link);
QString NotRegularFileReason();
QString TooLargeReason();
QString SaveTooLargeReason();
QString ReadOnlyMarkReason();
QString ChangedByAnotherProgramReason();
QString NoLockReason();
