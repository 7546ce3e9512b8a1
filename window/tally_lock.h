#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps one running copy per tally file: a lock file beside it, held for the whole run. A
// lock left by a copy that is no longer running does not count.
class TallyLock {
public:
    enum class Outcome { Locked, InUse, Unavailable };

    explicit TallyLock(const QString &tallyPath);

    // Locked: this copy holds the file. InUse: another running copy holds it. Unavailable:
    // no lock could be made (for instance in a read-only folder); the run goes on without.
    Outcome outcome() const { return outcome_; }

private:
    std::unique_ptr<QLockFile> lock_;
    Outcome outcome_;
};
