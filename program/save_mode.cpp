/*
 * Translates the outcome of locking into a way to save. Unavailable still yields a mode,
 * SaveMode::Refused, while the lock's own Refused yields none, like InUse.
 */
#include "save_mode.h"

std::optional<SaveMode> SaveModeFor(TallyLock::Outcome outcome) {
    switch (outcome) {
    case TallyLock::Outcome::Locked:
        return SaveMode::Replace;
    case TallyLock::Outcome::LockedInPlace:
        return SaveMode::InPlace;
    case TallyLock::Outcome::NoLocks:
        return SaveMode::ReplaceUnlocked;
    case TallyLock::Outcome::Unavailable:
        return SaveMode::Refused;
    case TallyLock::Outcome::InUse:
    case TallyLock::Outcome::Refused:
        break;
    }
    return std::nullopt;
}
