/*
 * Appends to, creates and cuts files in place. Appending and cutting both start in openRegular,
 * which vets the file it has opened rather than its name, and end in closing, which releases the
 * descriptor and turns errno into a status. Errno carries the cause of a failure between these
 * steps, so it must be saved before a later call overwrites it.
 */
#include "file_append.h"

#include "durable_write.h"
#include "system_calls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The regular file at path, open for writing, and its stat; -1 with the reason otherwise.
int openRegular(const QString &path, struct stat *opened, StoreStatus *reason) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_CREAT a missing file is an error, and without O_NOFOLLOW a symbolic link leads to
    // its target.
    const int fd = Sys().open(name.constData(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        *reason = errno == EISDIR ? StoreStatus::of(StoreStatus::Code::NotRegular, path)
                                  : StoreStatus::fromErrno(errno, path);
        return -1;
    }
    struct stat info {};
    const bool read = Sys().fstat(fd, &info) == 0;
    if (!read || !S_ISREG(info.st_mode)) {
        *reason = read ? StoreStatus::of(StoreStatus::Code::NotRegular, path)
                       : StoreStatus::fromErrno(errno, path);
        Sys().close(fd);
        return -1;
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        // The file's read-only mark binds root too, as for a replace.
        *reason = StoreStatus::of(StoreStatus::Code::ReadOnlyMark, path);
        Sys().close(fd);
        return -1;
    }
    *opened = info;
    return fd;
}

// Reads errno before close can change it, so a caller that runs other calls after the failure must
// put errno back first.
StoreStatus closing(int fd, const QString &path, bool ok) {
    const int failure = errno;
    Sys().close(fd);
    return ok ? StoreStatus() : StoreStatus::fromErrno(failure, path);
}

} // namespace

StoreStatus AppendFileContent(const QString &path, qint64 end, const QByteArray &bytes,
                              const std::optional<FileStamp> &expected, FileStamp *written) {
    StoreStatus reason;
    struct stat opened {};
    const int fd = openRegular(path, &opened, &reason);
    if (fd < 0)
        return reason;
    // Checked on what was opened, so a file renamed into place meanwhile is never written.
    if (expected && !IsSameVersion(StampOf(opened), *expected)) {
        Sys().close(fd);
        return StoreStatus::of(StoreStatus::Code::ChangedElsewhere, path);
    }
    const off_t size = opened.st_size;
    const off_t at = off_t(end);
    // The chain stops at the first failure, leaving its errno. The cut is needed only when old
    // bytes reach past the new end: with end 5 and 4 new bytes, a 19-byte file is cut to 9, while
    // an 8-byte one is overwritten and grows.
    const bool appended =
        WriteAllAt(fd, bytes, at) &&
        (size <= at + off_t(bytes.size()) || Sys().ftruncate(fd, at + off_t(bytes.size())) == 0) &&
        Sys().fsync(fd) == 0;
    const int failure = errno;
    // What the failed append wrote goes again; the failure is what the caller is told.
    if (!appended && Sys().ftruncate(fd, at) == 0)
        (void)Sys().fsync(fd);
    struct stat after {};
    if (written && Sys().fstat(fd, &after) == 0)
        *written = StampOf(after);
    // The cut, flush and fstat above may have changed errno, which closing reads.
    errno = failure;
    return closing(fd, path, appended);
}

StoreStatus CreateEmptyFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        Sys().open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return StoreStatus::fromErrno(errno, path);
    Sys().close(fd);
    // If this flush fails, the empty file stays, so a second call gets EEXIST.
    if (!SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath())))
        return StoreStatus::fromErrno(errno, path);
    return StoreStatus();
}

StoreStatus TruncateFile(const QString &path, qint64 size) {
    StoreStatus reason;
    struct stat opened {};
    const int fd = openRegular(path, &opened, &reason);
    if (fd < 0)
        return reason;
    return closing(fd, path, Sys().ftruncate(fd, off_t(size)) == 0 && Sys().fsync(fd) == 0);
}
