#include "recovery/recovery_keeper.h"

#include <QUuid>

bool RecoveryKeeper::keep(const HeldAnswers &held, const QString &note) {
    if (held.isEmpty()) {
        // The answers are saved or given up: the file is ended, and never offered again.
        StoreStatus ended;
        if (written_)
            ended = EndRecoveryEntry(*written_, QDateTime::currentDateTime());
        else if (!file_.isEmpty())
            ended = DeleteRecoveryFile(file_);
        endProblem_ = ended.ok() ? std::nullopt : std::optional<StoreStatus>(ended);
        const bool endedEntry = written_ && ended.ok();
        file_.clear();
        written_.reset();
        problem_.reset();
        return endedEntry;
    }
    if (folder_.isEmpty())
        return false;
    RecoveryEntry entry{tallyPath_, held.firstFailure, held.letters,
                        held.noteUnsaved ? std::optional<QString>(note) : std::nullopt, QString(),
                        std::nullopt, id_,
                        // Held answers go to the group the file had when they were typed: it cannot
                        // change while they are held.
                        CurrentGroup(held.startedFrom.content)};
    // A keystroke that only adds a pending answer leaves what is held, and the file, as they are.
    if (written_ && written_->letters == entry.letters && written_->note == entry.note)
        return false;
    if (file_.isEmpty()) {
        StoreStatus status;
        const std::optional<QString> claimed = ClaimRecoveryFile(folder_, entry, &status);
        if (!claimed) {
            problem_ = status;
            return false;
        }
        file_ = *claimed;
        id_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entry.id = id_;
    }
    entry.file = file_;
    const ReplaceResult result = WriteRecoveryFile(file_, entry);
    if (result.replaced()) {
        written_ = entry;
        problem_.reset();
    } else {
        problem_ = result.status;
    }
    return false;
}
