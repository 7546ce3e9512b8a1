/*
 * Appends bytes to an existing regular file or cuts it to a length, and reports success only after
 * a flush. Both paths get their descriptor from openRegular, which gives a reason when it refuses,
 * and end in closing, which releases it and builds the status from errno.
 */
#include "file_append.h"

#include "durable_write.h"
#include "system_calls.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The regular file at path, open for writing, and its size; -1 with the reason otherwise.
int openRegular(const QString &path, off_t *size, StoreStatus *reason) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_CREAT a missing file is an error and is not made anew.
    const int fd = Sys().open(name.constData(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        *reason = errno == EISDIR ? StoreStatus::of(StoreStatus::Code::NotRegular, path)
                                  : StoreStatus::fromErrno(errno, path);
        return -1;
    }
    struct stat info {};
    // Checking the open descriptor, not the path, ties the answer to the very file that will be
    // written.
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
    *size = info.st_size;
    return fd;
}

StoreStatus closing(int fd, const QString &path, bool ok) {
    // Read before close, which may change it; it counts only when ok is false.
    const int failure = errno;
    Sys().close(fd);
    return ok ? StoreStatus() : StoreStatus::fromErrno(failure, path);
}

} // namespace

StoreStatus AppendFileContent(const QString &path, qint64 end, const QByteArray &bytes) {
    StoreStatus reason;
    off_t size = 0;
    const int fd = openRegular(path, &size, &reason);
    if (fd < 0)
        return reason;
    const off_t at = off_t(end);
    // Old bytes past the new end are cut: with end 100 and 20 new bytes, a file of 150 shrinks to
    // 120, while one of 110 needs no cut.
    if (WriteAllAt(fd, bytes, at) &&
        (size <= at + off_t(bytes.size()) || Sys().ftruncate(fd, at + off_t(bytes.size())) == 0) &&
        Sys().fsync(fd) == 0)
        return closing(fd, path, true);
    // What the failed append wrote goes again; the failure is what the caller is told.
    const int failure = errno;
    if (Sys().ftruncate(fd, at) == 0)
        (void)Sys().fsync(fd);
    // The cut and its flush may have changed errno, which closing reads.
    errno = failure;
    return closing(fd, path, false);
}

StoreStatus TruncateFile(const QString &path, qint64 size) {
    StoreStatus reason;
    off_t before = 0;
    const int fd = openRegular(path, &before, &reason);
    if (fd < 0)
        return reason;
    return closing(fd, path, Sys().ftruncate(fd, off_t(size)) == 0 && Sys().fsync(fd) == 0);
}
