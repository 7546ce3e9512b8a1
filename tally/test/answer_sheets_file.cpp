/*
 * Holds what its user last saw of one answer sheet file and builds each change on that. Two facts
 * are shared: size_, the end of the last whole row, and stamp_, the version last seen. read() and
 * make() set both; until one has, appendPaste, the rewrites and cutLoose answer ChangedElsewhere.
 * Rewrites read and parse the file again, while an append goes straight to size_. A paste is
 * recorded beside the file, appended, then its record is removed; a record still there later lets
 * finishPaste complete or drop the paste.
 */
#include "test/answer_sheets_file.h"

#include "durable_write.h"
#include "file_append.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Removes the file at path and flushes its folder, so that it does not come back.
void removeDurably(const QString &path) {
    // The folder is flushed only when a file really went; the flush's result is dropped, so
    // callers go on either way.
    if (QFile::remove(path))
        (void)SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
}

} // namespace

AnswerSheetsFile::AnswerSheetsFile(QString path, qint64 maxSize)
    : path_(std::move(path))
    , maxSize_(maxSize) {}

AnswerSheetsFile::Read AnswerSheetsFile::read() {
    const TallyRead file = ReadTallyFile(path_, maxSize_);
    Read read{file.status, file.failure, {}};
    // Forgotten before the status is looked at, so a Missing or Failed read leaves no old version
    // for a later write to match.
    stamp_.reset();
    size_ = 0;
    if (file.status != TallyRead::Status::Read)
        return read;
    stamp_ = file.stamp;
    read.parsed = ParseAnswerSheets(file.content);
    // Content that does not parse leaves size_ at 0 although stamp_ is set, so callers must look
    // at parsed.sheets before they append.
    if (read.parsed.sheets)
        size_ = read.parsed.sheets->wholeSize;
    return read;
}

void AnswerSheetsFile::setSaveMode(SaveMode mode, RenameFollower *follower) {
    // Starts from fresh options so that nothing of an earlier mode stays. Only make and
    // replaceChecked use them; a paste's record has its own.
    options_ = ReplaceOptions();
    options_.inPlaceOnly = mode == SaveMode::InPlace;
    options_.follower = follower;
}

StoreStatus AnswerSheetsFile::make(const QByteArray &header) {
    const ReplaceResult made = ReplaceFileContent(path_, header, options_);
    if (!made.replaced())
        return made.status;
    size_ = header.size();
    restamp();
    return StoreStatus();
}

StoreStatus AnswerSheetsFile::appendPaste(const QByteArray &lines, qint64 sheets) {
    if (const StoreStatus allowed = sizeAllows(size_ + lines.size()); !allowed.ok())
        return allowed;
    // Checked before the record is made, because size_ and the bytes read below describe only the
    // version last seen.
    if (const StoreStatus same = unchanged(); !same.ok())
        return same;
    QFile file(path_);
    // With size_ 300 this reads bytes 44 to 299; with size_ 100, all 100 from the start.
    // finishPaste knows the file again by them.
    const qint64 tail = std::min<qint64>(size_, 256);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(size_ - tail))
        return StoreStatus::of(StoreStatus::Code::System, path_);
    const QByteArray before = file.read(tail);
    file.close();
    const QString record = PasteRecordPath(path_);
    ReplaceOptions options;
    // A fixed temporary name is one finishPaste can look for when a kill came before the rename.
    options.temporary = ReplaceOptions::Temporary::Fixed;
    const ReplaceResult kept =
        ReplaceFileContent(record, PasteRecordContent({size_, before, sheets, lines}), options);
    if (!kept.replaced())
        return kept.status;
    // Only now, with the record in place, may the file change: a kill from here on leaves the rows
    // and their offset to finish from.
    const StoreStatus appended = append(lines);
    // Appended or not (a failed append is cut off again), the record has done its work.
    removeDurably(record);
    return appended;
}

// Returns nothing both when no paste was pending and when finishing failed; only the second sets
// *failure, so the caller tells them apart by it.
std::optional<PasteOutcome> AnswerSheetsFile::finishPaste(StoreStatus *failure) {
    const QString recordPath = PasteRecordPath(path_);
    const TallyRead kept = ReadTallyFile(recordPath, maxSize_ + 64);
    if (kept.status != TallyRead::Status::Read) {
        // A record cut short before its rename: the paste never began.
        const QString temporary = TemporaryPathFor(recordPath);
        if (!QFileInfo::exists(temporary))
            return std::nullopt;
        removeDurably(temporary);
        return PasteOutcome{0, false};
    }
    const std::optional<PasteRecord> record = ParsePasteRecord(kept.content);
    const TallyRead csv = ReadTallyFile(path_, maxSize_);
    if (csv.status == TallyRead::Status::Failed) {
        *failure = csv.failure;
        return std::nullopt;
    }
    PasteOutcome outcome{record ? record->sheets : 0, false};
    // The length is tested first because left() gives the whole content when the offset lies past
    // its end, and a shorter file could still end with the same bytes.
    if (record && csv.content.size() >= record->offset &&
        csv.content.left(record->offset).endsWith(record->before)) {
        // Say the paste was 21 bytes at offset 40. If all 21 follow, it is done; if the first 5
        // follow, it is finished; if nothing follows, the empty rest is a prefix too and the whole
        // paste is appended. Other bytes there mean it is not recorded.
        const QByteArray after = csv.content.mid(record->offset);
        if (after.startsWith(record->rows)) {
            outcome.recorded = true;
        } else if (record->rows.startsWith(after)) {
            // Cut short by a kill: the rest goes after what is there.
            if (const StoreStatus finished = AppendFileContent(path_, record->offset, record->rows);
                !finished.ok()) {
                *failure = finished;
                // Leaves before the record is removed, so a later call can try again.
                return std::nullopt;
            }
            outcome.recorded = true;
        }
    }
    // Otherwise 答卷.csv is not the file the paste went to: none of it is recorded.
    removeDurably(recordPath);
    return outcome;
}

StoreStatus AnswerSheetsFile::append(const QByteArray &bytes) {
    if (const StoreStatus allowed = sizeAllows(size_ + bytes.size()); !allowed.ok())
        return allowed;
    // Left as it is where the append opened no file.
    FileStamp written = stamp_.value_or(FileStamp{});
    const StoreStatus appended = AppendFileContent(path_, size_, bytes, stamp_, &written);
    // stamp_ and size_ stay as they were, so later writes still compare with the version last
    // seen.
    if (appended.code == StoreStatus::Code::ChangedElsewhere)
        return appended;
    // A failed append cut off again left the file as this program knows it.
    stamp_ = written;
    if (!appended.ok())
        return appended;
    size_ += bytes.size();
    return StoreStatus();
}

StoreStatus AnswerSheetsFile::rewriteStatuses(const QList<SheetRow> &rows) {
    return replaceChecked([&rows](const QByteArray &content,
                                  const AnswerSheets &parsed) -> std::optional<QByteArray> {
        if (parsed.rows.size() != rows.size())
            return std::nullopt;
        for (qsizetype n = 0; n < rows.size(); ++n) {
            // Rows are paired by position, so the numbers must agree too: 1, 3 on disk against 1,
            // 4 in hand is ChangedElsewhere, not a status on the wrong sheet.
            if (parsed.rows[n].number != rows[n].number)
                return std::nullopt;
        }
        return WithStatuses(content, parsed, rows);
    });
}

StoreStatus AnswerSheetsFile::addStudentColumns() {
    return replaceChecked([](const QByteArray &content, const AnswerSheets &parsed) {
        return WithStudentColumns(content, parsed);
    });
}

// The file is read afresh and compared with stamp_, so change works on current bytes. Example for
// the new size_: 100 bytes with 90 in whole rows, rewritten to 112, give 90 + 12 = 102.
StoreStatus AnswerSheetsFile::replaceChecked(const Change &change) {
    const TallyRead file = ReadTallyFile(path_, maxSize_);
    if (file.status == TallyRead::Status::Failed)
        return file.failure;
    const StoreStatus changedElsewhere =
        StoreStatus::of(StoreStatus::Code::ChangedElsewhere, path_);
    if (file.status != TallyRead::Status::Read || !stamp_ || !IsSameVersion(file.stamp, *stamp_))
        return changedElsewhere;
    const ParsedAnswerSheets parsed = ParseAnswerSheets(file.content);
    const std::optional<QByteArray> content =
        parsed.sheets ? change(file.content, *parsed.sheets) : std::nullopt;
    if (!content)
        return changedElsewhere;
    if (const StoreStatus allowed = sizeAllows(content->size()); !allowed.ok())
        return allowed;
    const ReplaceResult replaced = ReplaceFileContent(path_, *content, options_);
    if (!replaced.replaced())
        return replaced.status;
    // What follows the last whole row is kept as it was, so the whole rows grew as the file.
    size_ = parsed.sheets->wholeSize + (content->size() - file.content.size());
    restamp();
    return StoreStatus();
}

StoreStatus AnswerSheetsFile::cutLoose() {
    if (const StoreStatus same = unchanged(); !same.ok())
        return same;
    const StoreStatus cut = TruncateFile(path_, size_);
    // Taken whether or not the cut succeeded, so stamp_ matches whatever the attempt left.
    restamp();
    return cut;
}

StoreStatus AnswerSheetsFile::sizeAllows(qint64 size) const {
    // The limit itself is allowed; one byte more is not.
    return size > maxSize_
               ? StoreStatus::of(StoreStatus::Code::SaveTooLarge, path_, QString::number(maxSize_))
               : StoreStatus();
}

StoreStatus AnswerSheetsFile::unchanged() const {
    const std::optional<FileStamp> now = ReadFileStamp(path_);
    // A file now gone, or one never read, counts as changed.
    return stamp_ && now && IsSameVersion(*now, *stamp_)
               ? StoreStatus()
               : StoreStatus::of(StoreStatus::Code::ChangedElsewhere, path_);
}

void AnswerSheetsFile::restamp() {
    // After a write of our own the old stamp would make the next write look like another program's
    // change.
    stamp_ = ReadFileStamp(path_);
}
