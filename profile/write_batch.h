#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct ReplaceOptions;

namespace mRWINI {
struct WriteFailure;
}

// What the profile store's calls share with the open write batch (see mRWINI::Batch).
namespace mRWINI::detail {

// The content the open batch works on; nullptr when the batch's file could not be read.
// Only while a batch is open.
const QByteArray *BatchContent();
// Replaces the open batch's content. Only while a batch with a readable file is open.
void SetBatchContent(QByteArray content);
// The path of the open batch's file.
QString BatchPath();

// Keeps a failure for TakeWriteFailure.
void RecordFailure(const QString &path, const QString &reason, int unsavedAnswers = 0);

// Sets what CurrentSaveFailure gives: the failure, or nothing after a save.
void SetSaveState(std::optional<WriteFailure> failure);

// Keeps a save whose content is in the file but whose flush failed, for TakeUnconfirmedSave.
void RecordUnconfirmedSave(const QString &path, const QString &reason);

// Why the tally file may not be saved at all (see SetSaveMode), or nothing.
std::optional<QString> SaveRefusal();
// How a save replaces the tally file, as SetSaveMode has it.
ReplaceOptions TallyReplaceOptions();

} // namespace mRWINI::detail
