#pragma once

#include "store_status.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct ReplaceOptions;

// What the profile store's calls share with the open write batch (see mRWINI::Batch).
namespace mRWINI::detail {

// The content the open batch works on; nullptr when the batch's file could not be read.
// Only while a batch is open.
const QByteArray *BatchContent();
// Replaces the open batch's content. Only while a batch with a readable file is open.
void SetBatchContent(QByteArray content);
// The path of the open batch's file.
QString BatchPath();
// Keeps status, a write the open batch refused, for the batch's result (the first one).
void NoteBatchProblem(const StoreStatus &status);

// Why the tally file may not be saved at all (see SetSaveMode), or nothing.
std::optional<StoreStatus> SaveRefusal();
// How a save replaces the tally file, as SetSaveMode has it.
ReplaceOptions TallyReplaceOptions();

} // namespace mRWINI::detail
