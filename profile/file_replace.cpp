#include "file_replace.h"

#include "durable_write.h"
#include "link_resolution.h"
#include "system_calls.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char temporarySuffix[] = ".zelvora-tmp";
constexpr int newFileFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

ReplaceResult done() {
    return {ReplaceResult::Outcome::Done, StoreStatus(), {}};
}

ReplaceResult notDone(StoreStatus status) {
    return {ReplaceResult::Outcome::NotDone, std::move(status), {}};
}

ReplaceResult notDoneBy(int error) {
    return notDone(StoreStatus::fromErrno(error));
}

// The old content of fd, to know what a write that fails midway leaves; empty when it cannot
// be read.
QByteArray readWhole(int fd, off_t size) {
    QByteArray content(qsizetype(size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t now =
            Sys().pread(fd, content.data() + got, size_t(content.size() - got), off_t(got));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            break;
        got += now;
    }
    content.truncate(got);
    return content;
}

// Writes content in place over old; a write that fails after overwriting bytes is made again
// whole at once. *overwritten receives how much of content the file holds at the most.
bool writeOver(int fd, const QByteArray &content, qsizetype *overwritten) {
    qsizetype first = 0;
    if (WriteAllAt(fd, content, 0, &first)) {
        *overwritten = content.size();
        return true;
    }
    *overwritten = first;
    if (first == 0)
        return false;
    const int failure = errno;
    qsizetype second = 0;
    const bool whole = WriteAllAt(fd, content, 0, &second);
    *overwritten = std::max(first, second);
    if (!whole)
        errno = failure;
    return whole;
}

QByteArray folderOf(const QByteArray &target) {
    const qsizetype slash = target.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : target.left(slash);
}

// The file that path names once every link of a chain is followed; a missing file is
// named by path itself.
bool resolveTarget(const QByteArray &path, QByteArray *target, StoreStatus *reason) {
    const ResolvedLinks links = ResolveLinks(path);
    switch (links.status) {
    case ResolvedLinks::Status::Resolved:
        *target = links.target;
        return true;
    case ResolvedLinks::Status::Dangling:
        *reason = StoreStatus::of(StoreStatus::Code::Dangling);
        return false;
    case ResolvedLinks::Status::Untrusted:
        *reason =
            StoreStatus::of(StoreStatus::Code::UntrustedLink, {}, QFile::decodeName(links.link));
        return false;
    case ResolvedLinks::Status::Failed:
        break;
    }
    *reason = StoreStatus::fromErrno(links.error);
    return false;
}

// Whether the existing file at target may be replaced; false with *reason set if not.
bool mayReplace(const QByteArray &target, const struct stat &existing, StoreStatus *reason) {
    if (!S_ISREG(existing.st_mode)) {
        *reason = StoreStatus::of(StoreStatus::Code::NotRegular);
        return false;
    }
    if ((existing.st_mode & 0222) == 0) {
        *reason = StoreStatus::of(StoreStatus::Code::ReadOnlyMark);
        return false;
    }
    if (Sys().faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 && errno != EROFS) {
        *reason = StoreStatus::fromErrno(errno);
        return false;
    }
    return true;
}

// Gives the new file fd the old file's permission bits, and its owner and group where this
// process may.
void keepAttributes(int fd, const struct stat &existing) {
    const bool ownedAlike = existing.st_uid == ::geteuid() && existing.st_gid == ::getegid();
    if (!ownedAlike && Sys().fchown(fd, existing.st_uid, existing.st_gid) != 0)
        (void)Sys().fchown(fd, uid_t(-1), existing.st_gid);
    (void)Sys().fchmod(fd, existing.st_mode & 07777);
}

QByteArray uniqueTemporaryName(const QByteArray &target) {
    return target + temporarySuffix + '-' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Opens a new temporary file with a unique name beside target; *name receives it.
int openUniqueNamed(const QByteArray &target, mode_t mode, QByteArray *name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = uniqueTemporaryName(target);
        const int fd = Sys().open(name->constData(), newFileFlags, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Opens the temporary file: the fixed name, an unnamed file in target's folder, or (where
// the file system has no unnamed files) a unique name. *name is empty for an unnamed file.
int openTemporary(const QByteArray &target, const ReplaceOptions &options, mode_t mode,
                  QByteArray *name) {
    if (options.temporary == ReplaceOptions::Temporary::Fixed) {
        *name = target + temporarySuffix;
        int fd = Sys().open(name->constData(), newFileFlags, mode);
        if (fd < 0 && errno == EEXIST) {
            // A file under this name is a leftover of a replace that was killed midway.
            Sys().unlink(name->constData());
            fd = Sys().open(name->constData(), newFileFlags, mode);
        }
        return fd;
    }
    name->clear();
    const int fd = Sys().open(folderOf(target).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    return openUniqueNamed(target, mode, name);
}

// Gives the unnamed file fd a name: target itself when no file is there (linking never
// replaces, so a crash leaves nothing), else a unique temporary name to rename from.
// Returns false with errno set; *name is empty when fd now is target.
bool nameUnnamed(int fd, const QByteArray &target, bool exists, QByteArray *name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const auto link = [&](const QByteArray &to) {
        return Sys().linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
    };
    if (!exists) {
        if (link(target))
            return true;
        if (errno != EEXIST)
            return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = uniqueTemporaryName(target);
        if (link(*name))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

ReplaceResult replaceThroughNewFile(const QByteArray &target, const QByteArray &content,
                                    const struct stat *existing, const ReplaceOptions &options,
                                    bool *folderRefused) {
    // Made with the old file's bits, the new content is never readable by more accounts.
    const mode_t mode = existing ? existing->st_mode & 0777 : options.newFileMode.value_or(0666);
    QByteArray temporary;
    const int fd = openTemporary(target, options, mode, &temporary);
    if (fd < 0) {
        *folderRefused = errno == EACCES || errno == EPERM || errno == EROFS;
        return notDoneBy(errno);
    }
    if (existing)
        keepAttributes(fd, *existing);
    else if (options.newFileMode)
        (void)Sys().fchmod(fd, *options.newFileMode);
    const bool unnamed = temporary.isEmpty();
    bool ok = WriteAllAt(fd, content, 0) && Sys().fsync(fd) == 0;
    // The follower's lock is on the new file before any name makes it visible.
    RenameFollower *const follower = ok ? options.follower : nullptr;
    if (follower)
        follower->beforeRename(fd);
    ok = ok && (!unnamed || nameUnnamed(fd, target, existing != nullptr, &temporary));
    int failure = errno;
    if (Sys().close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && !temporary.isEmpty() &&
        Sys().rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        failure = errno;
    }
    if (follower)
        follower->afterRename(ok);
    if (!ok) {
        if (!temporary.isEmpty())
            Sys().unlink(temporary.constData());
        return notDoneBy(failure);
    }
    if (!SyncFolder(folderOf(target)))
        return {ReplaceResult::Outcome::DoneNotDurable, StoreStatus::fromErrno(errno), {}};
    return done();
}

ReplaceResult replaceInPlace(const QByteArray &target, const QByteArray &content) {
    const int fd = Sys().open(target.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0)
        return notDoneBy(errno);
    // Reserving the space first means a full disk fails before a byte is overwritten; the
    // size stays, so a crash before the write leaves no padding.
    const bool reserved = content.isEmpty() ||
                          Sys().fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(content.size())) == 0 ||
                          errno == EOPNOTSUPP || errno == ENOSYS;
    struct stat info {};
    const bool measured = reserved && Sys().fstat(fd, &info) == 0;
    // Kept to know what a write that fails midway leaves; a tally file is small.
    const QByteArray old =
        measured && !content.isEmpty() ? readWhole(fd, info.st_size) : QByteArray();
    qsizetype overwritten = 0;
    const bool written = measured && writeOver(fd, content, &overwritten);
    int failure = errno;
    // Once written, the new values come first, so they are what the file says even when the
    // old content's tail could not be cut off: saved, but not as it should be on disk.
    bool whole = true;
    if (written && info.st_size > off_t(content.size()) &&
        Sys().ftruncate(fd, off_t(content.size())) != 0) {
        whole = false;
        failure = errno;
    }
    const bool flushed = written && whole && Sys().fsync(fd) == 0;
    if (written && whole && !flushed)
        failure = errno;
    Sys().close(fd);
    if (!written && overwritten > 0) {
        ReplaceResult torn{ReplaceResult::Outcome::Torn, StoreStatus::fromErrno(failure), {}};
        torn.torn = content.left(overwritten) + old.mid(overwritten);
        return torn;
    }
    if (!written)
        return notDoneBy(failure);
    if (!flushed)
        return {ReplaceResult::Outcome::DoneNotDurable, StoreStatus::fromErrno(failure), {}};
    return done();
}

ReplaceResult replaceFileContent(const QString &path, const QByteArray &content,
                                 const ReplaceOptions &options) {
    QByteArray target;
    StoreStatus reason;
    if (!resolveTarget(QFile::encodeName(path), &target, &reason))
        return notDone(reason);
    struct stat existing {};
    const bool exists = Sys().lstat(target.constData(), &existing) == 0;
    if (exists && !mayReplace(target, existing, &reason))
        return notDone(reason);
    if (options.inPlaceOnly && exists)
        return replaceInPlace(target, content);

    bool folderRefused = false;
    const ReplaceResult result = replaceThroughNewFile(
        target, content, exists ? &existing : nullptr, options, &folderRefused);
    // mayReplace has found the file writable.
    if (!result.replaced() && folderRefused && exists)
        return replaceInPlace(target, content);
    return result;
}

} // namespace

QString TemporaryPathFor(const QString &path) {
    QByteArray target;
    StoreStatus ignored;
    if (!resolveTarget(QFile::encodeName(path), &target, &ignored))
        target = QFile::encodeName(path);
    return QFile::decodeName(target + temporarySuffix);
}

void RemoveLeftoverTemporary(const QString &path) {
    Sys().unlink(QFile::encodeName(TemporaryPathFor(path)).constData());
}

ReplaceResult ReplaceFileContent(const QString &path, const QByteArray &content,
                                 const ReplaceOptions &options) {
    ReplaceResult result = replaceFileContent(path, content, options);
    if (!result.status.ok() && result.status.path.isEmpty())
        result.status.path = path;
    return result;
}
