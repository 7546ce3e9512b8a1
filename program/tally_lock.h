#pragma once

#include <QString>

// Keeps one running copy per tally file: an flock on the lock file "<tally file>.lock"
// beside it, held for the whole run. The kernel drops the lock when its holder ends, however
// it ends, so a crashed copy of any account never blocks the next start. The lock file is
// never deleted; it is made so that every account may open it read-write (mode 0666), and
// it holds the host name and process id of its holder.
//
// No lock can promise more than the file system's locks: where they are local to one
// machine (sshfs, some network shares), copies on two machines do not see each other.
class TallyLock {
public:
    enum class Outcome { Locked, InUse, Unavailable };

    explicit TallyLock(const QString &tallyPath);
    ~TallyLock();
    TallyLock(const TallyLock &) = delete;
    TallyLock &operator=(const TallyLock &) = delete;

    // Locked: this copy holds the file. InUse: another running copy holds it. Unavailable:
    // no lock could be made (for instance in a read-only folder); the run goes on without.
    Outcome outcome() const { return outcome_; }

    // For InUse: where the holder runs, "host name, process id", as its lock file says.
    QString holder() const { return holder_; }

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    QString holder_;
};
