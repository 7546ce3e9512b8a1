#include "test/answer_sheets_file.h"

#include "file_append.h"

AnswerSheetsFile::AnswerSheetsFile(QString path, qint64 maxSize)
    : path_(std::move(path))
    , maxSize_(maxSize) {}

AnswerSheetsFile::Read AnswerSheetsFile::read() {
    const TallyRead file = ReadTallyFile(path_, maxSize_);
    Read read{file.status, file.failure, {}};
    stamp_.reset();
    size_ = 0;
    if (file.status != TallyRead::Status::Read)
        return read;
    stamp_ = file.stamp;
    read.parsed = ParseAnswerSheets(file.content);
    if (read.parsed.sheets)
        size_ = read.parsed.sheets->wholeSize;
    return read;
}

void AnswerSheetsFile::setSaveMode(SaveMode mode, RenameFollower *follower) {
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

StoreStatus AnswerSheetsFile::append(const QByteArray &lines) {
    return appendAt(lines, true);
}

StoreStatus AnswerSheetsFile::appendLoose(const QByteArray &bytes) {
    return appendAt(bytes, false);
}

StoreStatus AnswerSheetsFile::appendAt(const QByteArray &bytes, bool whole) {
    if (const StoreStatus allowed = sizeAllows(size_ + bytes.size()); !allowed.ok())
        return allowed;
    // Left as it is where the append opened no file.
    FileStamp written = stamp_.value_or(FileStamp{});
    const StoreStatus appended = AppendFileContent(path_, size_, bytes, stamp_, &written);
    if (appended.code == StoreStatus::Code::ChangedElsewhere)
        return appended;
    // A failed append cut off again left the file as this program knows it.
    stamp_ = written;
    if (!appended.ok())
        return appended;
    if (whole)
        size_ += bytes.size();
    return StoreStatus();
}

StoreStatus AnswerSheetsFile::rewrite(const QByteArray &content) {
    if (const StoreStatus allowed = sizeAllows(content.size()); !allowed.ok())
        return allowed;
    if (const StoreStatus same = unchanged(); !same.ok())
        return same;
    const ReplaceResult replaced = ReplaceFileContent(path_, content, options_);
    if (!replaced.replaced())
        return replaced.status;
    size_ = content.size();
    restamp();
    return StoreStatus();
}

StoreStatus AnswerSheetsFile::cutLoose() {
    if (const StoreStatus same = unchanged(); !same.ok())
        return same;
    const StoreStatus cut = TruncateFile(path_, size_);
    restamp();
    return cut;
}

StoreStatus AnswerSheetsFile::sizeAllows(qint64 size) const {
    return size > maxSize_
               ? StoreStatus::of(StoreStatus::Code::SaveTooLarge, path_, QString::number(maxSize_))
               : StoreStatus();
}

StoreStatus AnswerSheetsFile::unchanged() const {
    const std::optional<FileStamp> now = ReadFileStamp(path_);
    return stamp_ && now && IsSameVersion(*now, *stamp_)
               ? StoreStatus()
               : StoreStatus::of(StoreStatus::Code::ChangedElsewhere, path_);
}

void AnswerSheetsFile::restamp() {
    stamp_ = ReadFileStamp(path_);
}
