#pragma once

#include "recovery/held_answers.h"
#include "recovery/recovery_file.h"

#include <QString>

#include <optional>

// Keeps the recovery file of one tally in step with what is held: written (claimed first) when
// held answers or the note change, ended (deleted, or marked recorded) once nothing is held.
class RecoveryKeeper {
public:
    // folder empty: nothing is kept. tallyPath is the tally file's resolved path.
    RecoveryKeeper(const QString &folder, const QString &tallyPath)
        : folder_(folder)
        , tallyPath_(tallyPath) {}

    // After every event: held is what is held now, with note the note box's text. Returns
    // whether it has just ended the entry of answers now recorded.
    bool keep(const HeldAnswers &held, const QString &note);

    // Why what is held is in memory only: the file could not be claimed or written.
    const std::optional<StoreStatus> &problem() const { return problem_; }
    // Why the last entry could not be ended once nothing was held: it may be offered again.
    const std::optional<StoreStatus> &endProblem() const { return endProblem_; }
    QString folder() const { return folder_; }
    // The id of the entry that holds what is held now; empty while none does.
    QString entryId() const { return written_ ? written_->id : QString(); }

private:
    QString folder_;
    QString tallyPath_;
    QString file_;
    QString id_;
    // What the file holds now.
    std::optional<RecoveryEntry> written_;
    std::optional<StoreStatus> problem_;
    std::optional<StoreStatus> endProblem_;
};
