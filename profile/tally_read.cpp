/*
 * Reads a whole file into memory, refusing anything but a regular file within a size limit, and
 * turns errno failures into a StoreStatus. ReadTallyFile wraps readTallyFile, which resolves
 * links, checks the target by name, opens it, checks the descriptor and reads to the end.
 * IsSameVersion and IsSameFile compare results already taken and touch no file.
 */
#include "tally_read.h"

#include "link_resolution.h"
#include "system_calls.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TallyRead failed(StoreStatus failure) {
    return TallyRead{TallyRead::Status::Failed, {}, std::move(failure), {}};
}

TallyRead failedWith(int error) {
    return failed(StoreStatus::fromErrno(error));
}

StoreStatus tooLarge(qint64 maxSize) {
    return StoreStatus::of(StoreStatus::Code::TooLarge, {},
                           maxSize == MaxTallyFileSize ? QString() : QString::number(maxSize));
}

// Reads fd to its end into result.content, expecting about size bytes; a file that grows
// past maxSize while it is read fails.
bool readAll(int fd, qsizetype size, qint64 maxSize, TallyRead &result) {
    QByteArray &content = result.content;
    // One spare byte lets the end show without growing the buffer: for 100 expected bytes it holds
    // 101, the first read can bring 100 and the next returns 0.
    content.resize(std::min(size + 1, qsizetype(maxSize) + 1));
    qsizetype done = 0;
    for (;;) {
        // A full buffer means that the file may go on. With maxSize 10 and 3 bytes expected the
        // buffer grows 4, 8, 11; filling the 11th byte proves the file too large, while one of
        // exactly 10 bytes ends normally.
        if (done == content.size()) {
            if (done > maxSize) {
                result.failure = tooLarge(maxSize);
                return false;
            }
            content.resize(std::min(done * 2, qsizetype(maxSize) + 1));
        }
        const ssize_t got = Sys().read(fd, content.data() + done, size_t(content.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.failure = StoreStatus::fromErrno(errno);
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    content.truncate(done);
    return true;
}

TallyRead readTallyFile(const QString &path, qint64 maxSize) {
    const ResolvedLinks links = ResolveLinks(QFile::encodeName(path));
    switch (links.status) {
    case ResolvedLinks::Status::Resolved:
        break;
    case ResolvedLinks::Status::Dangling:
        return failed(StoreStatus::of(StoreStatus::Code::Dangling));
    case ResolvedLinks::Status::Untrusted:
        return failed(
            StoreStatus::of(StoreStatus::Code::UntrustedLink, {}, QFile::decodeName(links.link)));
    case ResolvedLinks::Status::Failed:
        return failedWith(links.error);
    }
    // Nothing but a regular file is opened: opening a device or a FIFO can act on it.
    struct stat seen {};
    if (Sys().lstat(links.target.constData(), &seen) != 0)
        return errno == ENOENT ? TallyRead{} : failedWith(errno);
    if (!S_ISREG(seen.st_mode))
        return failed(StoreStatus::of(StoreStatus::Code::NotRegular));
    if (seen.st_size > maxSize)
        return failed(tooLarge(maxSize));
    // Links are resolved by now, so O_NOFOLLOW makes the open fail if a link has taken the
    // target's name since.
    const int fd = Sys().open(links.target.constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return errno == ENOENT ? TallyRead{} : failedWith(errno);

    // readAll writes into result as it goes. When it fails, result is built anew from the failure
    // alone, so partly read bytes never leave here.
    TallyRead result{TallyRead::Status::Read, {}, {}, {}};
    struct stat info {};
    // Checked again on what was opened: the name may have been replaced in between.
    if (Sys().fstat(fd, &info) != 0)
        result = failedWith(errno);
    else if (!S_ISREG(info.st_mode))
        result = failed(StoreStatus::of(StoreStatus::Code::NotRegular));
    else if (info.st_size > maxSize)
        result = failed(tooLarge(maxSize));
    else if (!readAll(fd, qsizetype(info.st_size), maxSize, result))
        result = failed(result.failure);
    else
        result.stamp = StampOf(info);
    Sys().close(fd);
    return result;
}

} // namespace

bool IsSameVersion(const FileStamp &a, const FileStamp &b) {
    return a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

FileStamp StampOf(const struct stat &info) {
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2,000,000,005.
    return FileStamp{quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

std::optional<FileStamp> ReadFileStamp(const QString &path) {
    struct stat info {};
    if (Sys().stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

TallyRead ReadTallyFile(const QString &path, qint64 maxSize) {
    TallyRead read = readTallyFile(path, maxSize);
    // The failures above are made without a path; this names the one the caller asked for, not the
    // link's target.
    if (read.status == TallyRead::Status::Failed && read.failure.path.isEmpty())
        read.failure.path = path;
    return read;
}

bool IsSameFile(const TallyRead &a, const TallyRead &b) {
    if (a.status == TallyRead::Status::Failed || b.status == TallyRead::Status::Failed)
        return false;
    // Two reads of the same non-empty bytes match whatever their stamps; two empty reads with
    // different stamps do not. Missing files match because both stamps are zero.
    return a.status == b.status && a.content == b.content &&
           (!a.content.isEmpty() || a.stamp == b.stamp);
}
