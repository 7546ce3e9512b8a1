#pragma once

#include "file_replace.h"
#include "groups/groups_section.h"
#include "store_status.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What a run keeps on disk of the answers it holds because their save failed, so that a
// crash or a kill loses none: one UTF-8 text file per tally and first failure,
// "<base name>-YYYYMMDD-HHMMSS.txt" in the recovery folder ("-2", "-3" … before ".txt" when
// that name is taken), with the lines "统计文件=<resolved path>", "首次失败=<time>",
// "答案=<letters in order>", when the note's save failed too "备注=<note>" (line breaks written
// as "\n", as the tally file writes them), "编号=<the entry's own id>" (entries of 1.1.21 have
// none), and, once its answers are recorded but the file could not be deleted,
// "已记录=<time>". Every access goes through the store's system calls.
struct RecoveryEntry {
    QString tallyPath;
    QDateTime firstFailure;
    QString letters;
    std::optional<QString> note;
    // Where the entry was read from.
    QString file;
    // When its answers were recorded, for an entry that could not be deleted then.
    std::optional<QDateTime> recorded;
    // Unique to the entry, unlike its file name, which a later entry of the same second takes
    // once this one is deleted: the tally's mark names it (see MarkEntryRecorded).
    QString id;
    // The group the answers were typed in, "分组=高分组" in the file; an entry without the line
    // (of 1.1.21, or typed in no group) is recorded in none.
    AnswerGroup group = AnswerGroup::None;

    bool operator==(const RecoveryEntry &) const = default;
};

// Makes folder if missing and claims a new file for entry in it, made empty with mode 0600 and
// O_EXCL, so that two runs never pick the same name (another run's clash takes the next
// counter suffix). Returns the path, or nothing with *status set.
std::optional<QString> ClaimRecoveryFile(const QString &folder, const RecoveryEntry &entry,
                                         StoreStatus *status);

// Writes entry to path atomically.
ReplaceResult WriteRecoveryFile(const QString &path, const RecoveryEntry &entry);

// The entries in folder for the tally file at tallyPath (a resolved path) whose answers are
// not recorded yet, oldest first. Files that are not entries are left alone. Names are
// compared plainly, without a pattern.
QList<RecoveryEntry> FindRecoveryEntries(const QString &folder, const QString &tallyPath);

// Ends entry once its answers are recorded: deletes its file, or, where that fails, marks it
// recorded at recordedAt inside, atomically, so that it is never offered again. Returns Ok, or
// why neither could be done (the unlink's reason first).
StoreStatus EndRecoveryEntry(const RecoveryEntry &entry, const QDateTime &recordedAt);

// Deletes the file of entry, whatever it holds; the unlink's status.
StoreStatus DeleteRecoveryFile(const QString &path);
