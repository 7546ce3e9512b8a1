#pragma once

#include "store_status.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct stat;

// The largest tally file the program reads or writes. No tally file comes near it; a larger
// file is not one, and is never overwritten.
constexpr qint64 MaxTallyFileSize = 16 * 1024 * 1024;

// What tells one version of a file from another besides its bytes.
struct FileStamp {
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp &) const = default;
};

struct TallyRead {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    QByteArray content;
    // Why the read failed.
    StoreStatus failure;
    // The file as it was when read; zero for a missing file.
    FileStamp stamp;
};

// Reads the whole file at path, following symbolic links. Missing: there is no file (and
// no link) at path. Failed: a link whose target is missing, anything but a regular file
// (opened without blocking, so a FIFO cannot hang the program), a file larger than maxSize
// (TooLarge; for a limit other than MaxTallyFileSize its detail is the limit in bytes), or a
// read error. A failed read never counts as an empty file.
TallyRead ReadTallyFile(const QString &path, qint64 maxSize = MaxTallyFileSize);

// Whether two stamps are of one version of a file's bytes: the same inode, size and time of
// the last write. A change of its metadata alone (a chmod) is no new version.
bool IsSameVersion(const FileStamp &a, const FileStamp &b);

// The stamp of what stat says of a file.
FileStamp StampOf(const struct stat &info);
// The stamp of the file at path, following symbolic links; nothing when it cannot be had.
std::optional<FileStamp> ReadFileStamp(const QString &path);

// Whether a and b are one version of the file: read alike (the same bytes, or missing both
// times) and, when empty, with one stamp, since an in-place rewrite passes through empty. A
// file that could not be read is never the same.
bool IsSameFile(const TallyRead &a, const TallyRead &b);
