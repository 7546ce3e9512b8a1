#include "save_mode.h"

std::optional<mRWINI::SaveMode> SaveModeFor(TallyLock::Outcome outcome) {
    switch (outcome) {
    case TallyLock::Outcome::Locked:
        return mRWINI::SaveMode::Replace;
    case TallyLock::Outcome::LockedInPlace:
        return mRWINI::SaveMode::InPlace;
    case TallyLock::Outcome::NoLocks:
        return mRWINI::SaveMode::ReplaceUnlocked;
    case TallyLock::Outcome::Unavailable:
        return mRWINI::SaveMode::Refused;
    case TallyLock::Outcome::InUse:
    case TallyLock::Outcome::Refused:
        break;
    }
    return std::nullopt;
}
