#pragma once

#include "file_replace.h"
#include "store_status.h"
#include "tally_read.h"
#include "tally_store.h"
#include "test/answer_sheets.h"
#include "test/paste_record.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The largest 答卷.csv a test reads or writes: 100,000 sheets of 200 items, each taken back,
// fit (some 42 MB). Tally files keep their own limit.
inline constexpr qint64 MaxAnswerSheetsSize = 48 * 1024 * 1024;

// 答卷.csv as a test's window last read or wrote it. Every write checks first that the file is
// still the one it saw last (see IsSameVersion), so that another program's save
// (a spreadsheet's, which renames a new file into place) is never written over: such a write
// is ChangedElsewhere, with nothing written, and the file must be read again. A write that would
// make the file larger than MaxAnswerSheetsSize is SaveTooLarge (detail: the limit in bytes),
// with nothing written.
class AnswerSheetsFile {
public:
    // maxSize: the limit, MaxAnswerSheetsSize but in tests.
    explicit AnswerSheetsFile(QString path, qint64 maxSize = MaxAnswerSheetsSize);

    struct Read {
        // Read, Missing or Failed (with failure), as ReadTallyFile says.
        TallyRead::Status status = TallyRead::Status::Missing;
        StoreStatus failure;
        ParsedAnswerSheets parsed;
    };
    // Reads the file; from now on writes go to the version read, after its last whole row.
    Read read();

    // Makes the file, which read found missing, with header.
    StoreStatus make(const QByteArray &header);
    // Appends lines after the last whole row.
    StoreStatus append(const QByteArray &lines);
    // Appends the rows of sheets sheets, a paste, whole or not at all (see paste_record.h).
    StoreStatus appendPaste(const QByteArray &lines, qint64 sheets);
    // Before the first read: finishes the append of a paste that a kill cut short, or drops
    // one whose record was never whole; nothing when there was none. A paste that cannot be
    // finished (the append fails) leaves its record, and failure says why: nothing is read.
    std::optional<PasteOutcome> finishPaste(StoreStatus *failure);
    // Sets the 状态 of the file's rows to rows' (its rows as the last read found them, in
    // order), in one replace that keeps every other byte (see WithStatuses).
    StoreStatus rewriteStatuses(const QList<SheetRow> &rows);
    // Adds the columns 学号 and 姓名 that the file lacks (see WithStudentColumns), in one replace.
    StoreStatus addStudentColumns();
    // Cuts what follows the last whole row (a row a kill cut short).
    StoreStatus cutLoose();

    // How the file is rewritten under the window's lock of it (see SaveMode): through a new
    // file whose rename follower moves the lock, or in place where the lock is on the file
    // itself. Before, as a file written without a lock.
    void setSaveMode(SaveMode mode, RenameFollower *follower);

    const QString &path() const { return path_; }
    // The bytes up to the end of the last whole row.
    qint64 size() const { return size_; }

private:
    // The file's new content from its content and rows as read; nothing when they are not the
    // rows this file last saw.
    using Change =
        std::function<std::optional<QByteArray>(const QByteArray &, const AnswerSheets &)>;
    // Reads the file, checks it is the version seen last, and replaces it with change's content.
    StoreStatus replaceChecked(const Change &change);
    StoreStatus sizeAllows(qint64 size) const;
    // Whether the file on disk is still the one seen last: ChangedElsewhere otherwise.
    StoreStatus unchanged() const;
    void restamp();

    QString path_;
    qint64 maxSize_;
    ReplaceOptions options_;
    qint64 size_ = 0;
    std::optional<FileStamp> stamp_;
};
