#pragma once

#include "store_status.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

} // namespace mRWINI::detail
