#include "file_replace.h"

#include "failure_reason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char temporarySuffix[] = ".zelvora-tmp";

// A failure with its reason; errno codes become the system's text.
struct Failure {
    QString reason;
};

Failure systemFailure(int code) {
    return Failure{SystemReason(code)};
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

bool syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

QByteArray folderOf(const QByteArray &target) {
    return QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
}

// The file that path names once every link of a chain is followed; a missing file is
// named by path itself. False with *failure set for a link whose target is missing.
bool resolveTarget(const QByteArray &path, QByteArray *target, Failure *failure) {
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        *target = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
        return true;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) == nullptr) {
        *failure = errno == ENOENT ? Failure{DanglingLinkReason()} : systemFailure(errno);
        return false;
    }
    *target = resolved;
    return true;
}

// Whether the existing file at target may be replaced; false with *failure set if not.
bool mayReplace(const QByteArray &target, const struct stat &existing, Failure *failure) {
    if (!S_ISREG(existing.st_mode)) {
        *failure = Failure{NotRegularFileReason()};
        return false;
    }
    if ((existing.st_mode & 0222) == 0) {
        *failure = Failure{ReadOnlyMarkReason()};
        return false;
    }
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 && errno != EROFS) {
        *failure = systemFailure(errno);
        return false;
    }
    return true;
}

// Gives the new file fd the old file's permission bits, and its owner and group where this
// process may.
void keepAttributes(int fd, const struct stat &existing) {
    const bool ownedAlike = existing.st_uid == ::geteuid() && existing.st_gid == ::getegid();
    if (!ownedAlike && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), existing.st_gid);
    (void)::fchmod(fd, existing.st_mode & 07777);
}

// Fails with errno set; the temporary file is removed again.
bool replaceThroughNewFile(const QByteArray &target, const QByteArray &content,
                           const struct stat *existing, bool *folderRefused) {
    const QByteArray temporary = target + temporarySuffix;
    constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.constData(), flags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // A file under this name is a leftover of a replace that was killed midway.
        ::unlink(temporary.constData());
        fd = ::open(temporary.constData(), flags, 0666);
    }
    if (fd < 0) {
        *folderRefused = errno == EACCES || errno == EPERM || errno == EROFS;
        return false;
    }
    if (existing)
        keepAttributes(fd, *existing);
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    int failure = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        errno = failure;
        return false;
    }
    return syncFolder(folderOf(target));
}

bool replaceInPlace(const QByteArray &target, const QByteArray &content) {
    // Read-write: an emulated reservation reads the file through its descriptor.
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Reserving the space first means a full disk fails before a byte is overwritten.
    bool ok = content.isEmpty() || ::fallocate(fd, 0, 0, off_t(content.size())) == 0 ||
              errno == EOPNOTSUPP || errno == ENOSYS;
    ok = ok && writeAll(fd, content) && ::ftruncate(fd, off_t(content.size())) == 0 &&
         ::fsync(fd) == 0;
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return ok;
}

} // namespace

QString TemporaryPathFor(const QString &path) {
    QByteArray target;
    Failure ignored;
    if (!resolveTarget(QFile::encodeName(path), &target, &ignored))
        target = QFile::encodeName(path);
    return QFile::decodeName(target + temporarySuffix);
}

void RemoveLeftoverTemporary(const QString &path) {
    ::unlink(QFile::encodeName(TemporaryPathFor(path)).constData());
}

bool ReplaceFileContent(const QString &path, const QByteArray &content, QString *error) {
    QByteArray target;
    Failure failure;
    struct stat existing {};
    if (!resolveTarget(QFile::encodeName(path), &target, &failure)) {
        *error = failure.reason;
        return false;
    }
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !mayReplace(target, existing, &failure)) {
        *error = failure.reason;
        return false;
    }

    errno = 0;
    bool folderRefused = false;
    if (replaceThroughNewFile(target, content, exists ? &existing : nullptr, &folderRefused))
        return true;
    int code = errno;
    // mayReplace has found the file writable.
    if (folderRefused && exists) {
        if (replaceInPlace(target, content))
            return true;
        code = errno;
    }
    *error = SystemReason(code);
    return false;
}
