#pragma once

#include "file_replace.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a run keeps on disk of the answers it holds because their save failed, so that a
// crash or a kill loses none: one UTF-8 text file per tally and first failure,
// "<base name>-YYYYMMDD-HHMMSS.txt" in the recovery folder, with the lines
// "统计文件=<resolved path>", "首次失败=<time>", "答案=<letters in order>" and, when the note's
// save failed too, "备注=<note>" (line breaks written as "\n", as the tally file writes them).
struct RecoveryEntry {
    QString tallyPath;
    QDateTime firstFailure;
    QString letters;
    std::optional<QString> note;
    // Where the entry was read from.
    QString file;

    bool operator==(const RecoveryEntry &) const = default;
};

// Where entry is kept in folder.
QString RecoveryFilePath(const QString &folder, const RecoveryEntry &entry);

// Writes entry to path atomically, making the folder if missing.
ReplaceResult WriteRecoveryFile(const QString &path, const RecoveryEntry &entry);

// The entries in folder for the tally file at tallyPath (a resolved path), oldest first.
// Files that are not entries are left alone.
QList<RecoveryEntry> FindRecoveryEntries(const QString &folder, const QString &tallyPath);
