#include "file_replace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool writeAll(int fd, const QByteArray &content) {
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t written =
            ::pwrite(fd, content.constData() + done, size_t(content.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

void syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Fails with errno set; the temporary file is removed again.
bool replaceThroughNewFile(const QByteArray &target, const QByteArray &content,
                           bool *folderRefused) {
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *folderRefused = errno == EACCES || errno == EPERM || errno == EROFS;
        return false;
    }
    struct stat existing {};
    bool ok = (::stat(target.constData(), &existing) != 0 ||
               ::fchmod(fd, existing.st_mode & 07777) == 0) &&
              writeAll(fd, content) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        const int failure = errno ? errno : savedErrno;
        ::unlink(temporary.constData());
        errno = failure;
        return false;
    }
    syncFolder(QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()));
    return true;
}

bool replaceInPlace(const QByteArray &target, const QByteArray &content) {
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Reserving the space first means a full disk fails before a byte is overwritten.
    int reserve = content.isEmpty() ? 0 : ::posix_fallocate(fd, 0, off_t(content.size()));
    if (reserve == EOPNOTSUPP || reserve == EINVAL)
        reserve = 0;
    const bool ok = reserve == 0 && writeAll(fd, content) &&
                    ::ftruncate(fd, off_t(content.size())) == 0 && ::fsync(fd) == 0;
    const int failure = reserve ? reserve : errno;
    ::close(fd);
    errno = failure;
    return ok;
}

} // namespace

bool ReplaceFileContent(const QString &path, const QByteArray &content, QString *error) {
    const QFileInfo info(path);
    const QByteArray target =
        QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());

    errno = 0;
    bool folderRefused = false;
    if (replaceThroughNewFile(target, content, &folderRefused))
        return true;
    int failure = errno;
    if (folderRefused && ::access(target.constData(), W_OK) == 0) {
        if (replaceInPlace(target, content))
            return true;
        failure = errno;
    }
    *error = systemReason(failure);
    return false;
}
