#pragma once

#include "file_replace.h"

#include <QString>

// Keeps one running copy per tally file: an flock on the lock file ".<file name>.zelvora-lock"
// beside it (".Sum.ini.zelvora-lock": a name no other program uses, hidden by file managers),
// held for the whole run. The kernel drops the lock when its holder ends, however it ends, so
// a crashed copy of any account never blocks the next start. The lock file is never deleted;
// it is made so that every account may open it read-write (mode 0666), and it holds the host
// name and process id of its holder. An existing lock file is written only when it is a
// regular file with one link and at most 512 bytes; anything else in its place refuses the
// start, and nothing is written.
//
// Every copy also takes an flock on the tally file itself, on a descriptor open for reading and
// writing where the file may be written (a lock on a network share needs one), so that a copy
// that holds only that lock and one that holds the lock file see each other; either lock held
// by another copy refuses the start. Where the folder refuses new files but the tally file can
// be written, the tally file's lock is the only one, and the run must write the file in place,
// never by a rename (which would leave the lock on the old file).
//
// A run that saves by a rename keeps the tally file's lock with the file: as the store's
// RenameFollower it takes the lock on the new file once that is written and flushed, before the
// rename makes it visible, and lets the old file's lock go only once the rename is done (or the
// new file's, when the rename failed). A copy that starts in between and locks the old file
// finds that the name now stands for another file, and tries again on that one.
//
// No lock can promise more than the file system's locks: where they are local to one
// machine (sshfs, some network shares), copies on two machines do not see each other.
class TallyLock : public RenameFollower {
public:
    enum class Outcome {
        Locked,        // this copy holds the lock file
        LockedInPlace, // this copy holds a lock on the tally file itself: write it in place
        InUse,         // another running copy holds the lock
        Refused,       // something that is not a lock file stands in its place: do not start
        NoLocks,       // the file system has no locks: the run goes on, and says so once
        Unavailable,   // no lock could be made: the run goes on, but never writes the file
    };

    explicit TallyLock(const QString &tallyPath);
    ~TallyLock();
    TallyLock(const TallyLock &) = delete;
    TallyLock &operator=(const TallyLock &) = delete;

    Outcome outcome() const { return outcome_; }
    // For Unavailable: the errno of the call that failed.
    int error() const { return error_; }
    // Tries again to take the lock when no lock could be made (Unavailable), after a passing
    // failure; whether the outcome is another now.
    bool tryAgain();

    // The lock file's path: ".<file name>.zelvora-lock" in the tally file's folder.
    QString path() const { return path_; }

    // For InUse: where the holder runs, "host name, process id", as its lock file says; empty
    // when the holder locks only the tally file.
    QString holder() const { return holder_; }

    void beforeRename(int newFile) override;
    void afterRename(bool renamed) override;

private:
    void take();
    void lockTheTallyFile(const QString &tallyPath);
    // Takes the tally file's own lock beside the lock file's; false when another copy holds it.
    bool alsoLockTheTallyFile(const QString &tallyPath);

    int fd_ = -1;
    int error_ = 0;
    // The tally file's own lock, and the one taken on a new file before its rename.
    int tallyFd_ = -1;
    int newTallyFd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    QString path_;
    QString tallyPath_;
    QString holder_;
};

// The lock file of the tally file at tallyPath.
QString LockPathFor(const QString &tallyPath);
