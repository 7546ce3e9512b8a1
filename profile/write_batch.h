#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace mRWINI::detail
