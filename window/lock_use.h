#pragma once

#include "tally_lock.h"
#include "tally_store.h"

#include <QString>

#include <optional>

// Lets store write the tally file at tallyPath only as lock allows. Nothing when the run may
// go on; otherwise why the start is refused (another copy holds the file, whose window is
// asked to come up, or something that is not a lock file stands in the lock's place).
std::optional<QString> UseLock(TallyLock &lock, TallyStore &store, const QString &tallyPath);

// Why a start with lock would be refused, as UseLock says it (asking the holder's window to
// come up); nothing when the run may go on.
std::optional<QString> LockRefusal(const TallyLock &lock, const QString &tallyPath);
