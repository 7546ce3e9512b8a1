#pragma once

#include "mRWINI.h"
#include "tally_lock.h"

#include <optional>

// How the store may save the tally file under a lock of this outcome: through a new file with
// the lock file held, in place with the tally file itself locked, with temporary files of its
// own where the file system has no locks, and not at all without a lock. Nothing when the
// file may not be used (another copy holds it, or something else stands in the lock's place).
std::optional<SaveMode> SaveModeFor(TallyLock::Outcome outcome);
