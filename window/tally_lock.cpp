#include "tally_lock.h"

TallyLock::TallyLock(const QString &tallyPath)
    : lock_(std::make_unique<QLockFile>(tallyPath + QStringLiteral(".lock"))) {
    // A lock held for hours must never be taken for stale by its age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        outcome_ = Outcome::Locked;
    else if (lock_->error() == QLockFile::LockFailedError)
        outcome_ = Outcome::InUse;
    else
        outcome_ = Outcome::Unavailable;
}
