#include "tally_lock.h"

#include "system_calls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int lockFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr off_t largestLockFile = 512;

bool refusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Opens the lock file, making it if missing: read-write where possible (a lock on a network
// share needs a writable descriptor), read-only when another account made it unwritable.
// *created tells whether this call made it, *folderRefused whether the folder refused to.
int openLockFile(const QByteArray &path, bool *created, bool *folderRefused) {
    const int made = Sys().open(path.constData(), O_RDWR | O_CREAT | O_EXCL | lockFlags, 0666);
    *created = made >= 0;
    *folderRefused = made < 0 && refusesNewFiles(errno);
    if (made >= 0) {
        // The umask would keep other accounts from locking the file.
        (void)Sys().fchmod(made, 0666);
        return made;
    }
    if (errno != EEXIST)
        return -1;
    const int fd = Sys().open(path.constData(), O_RDWR | lockFlags, 0);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return Sys().open(path.constData(), O_RDONLY | lockFlags, 0);
}

// Whether what was opened may be written as a lock file: nobody else's file is in its place.
bool isLockFile(int fd) {
    struct stat info {};
    return Sys().fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_size <= largestLockFile;
}

bool hasNoLocks(int error) {
    return error == ENOLCK || error == EOPNOTSUPP;
}

QByteArray holderText() {
    char host[HOST_NAME_MAX + 1] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray(host) + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
}

// The holder as its lock file names it, "host, pid", or empty when it says nothing.
QString readHolder(int fd) {
    char buffer[largestLockFile];
    const ssize_t got = Sys().pread(fd, buffer, sizeof buffer, 0);
    const QList<QByteArray> fields = QByteArray(buffer, got > 0 ? got : 0).trimmed().split(' ');
    if (fields.size() != 2)
        return QString();
    return QStringLiteral("主机 %1，进程号 %2")
        .arg(QString::fromLocal8Bit(fields[0]), QString::fromLatin1(fields[1]));
}

// Opens the tally file to lock it: read-write where this account may write it, else read-only.
int openTallyToLock(const QByteArray &tally) {
    const int fd = Sys().open(tally.constData(), O_RDWR | lockFlags, 0);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM))
        return fd;
    return Sys().open(tally.constData(), O_RDONLY | lockFlags, 0);
}

// Whether tally still names the file fd has open: a rename by another copy may have put a new
// file in its place between the open and the lock.
bool stillNamedBy(int fd, const QByteArray &tally) {
    struct stat opened {};
    struct stat named {};
    return Sys().fstat(fd, &opened) == 0 && Sys().stat(tally.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class TallyFileLock { Locked, InUse, NoLocks, Absent };
constexpr int renamedTries = 5;

// Locks the regular file tally names, exclusively and without waiting; *fd receives the
// descriptor when Locked. Absent: no regular file to lock, or it could not be opened.
TallyFileLock lockTallyFile(const QByteArray &tally, int *fd) {
    for (int attempt = 0; attempt < renamedTries; ++attempt) {
        *fd = openTallyToLock(tally);
        if (*fd < 0)
            return TallyFileLock::Absent;
        struct stat info {};
        TallyFileLock outcome = TallyFileLock::Absent;
        if (Sys().fstat(*fd, &info) == 0 && S_ISREG(info.st_mode)) {
            if (Sys().flock(*fd, LOCK_EX | LOCK_NB) == 0) {
                if (stillNamedBy(*fd, tally))
                    return TallyFileLock::Locked;
                Sys().close(*fd);
                continue;
            }
            if (errno == EWOULDBLOCK)
                outcome = TallyFileLock::InUse;
            else if (hasNoLocks(errno))
                outcome = TallyFileLock::NoLocks;
        }
        Sys().close(*fd);
        *fd = -1;
        return outcome;
    }
    *fd = -1;
    return TallyFileLock::Absent;
}

} // namespace

QString LockPathFor(const QString &tallyPath) {
    const QFileInfo tally(tallyPath);
    return tally.absolutePath() + QStringLiteral("/.") + tally.fileName() +
           QStringLiteral(".zelvora-lock");
}

TallyLock::TallyLock(const QString &tallyPath)
    : path_(LockPathFor(tallyPath))
    , tallyPath_(tallyPath) {
    take();
}

bool TallyLock::tryAgain() {
    if (outcome_ != Outcome::Unavailable)
        return false;
    take();
    return outcome_ != Outcome::Unavailable;
}

void TallyLock::take() {
    const QString &tallyPath = tallyPath_;
    outcome_ = Outcome::Unavailable;
    bool created = false;
    bool folderRefused = false;
    fd_ = openLockFile(QFile::encodeName(path_), &created, &folderRefused);
    if (fd_ < 0) {
        error_ = errno;
        if (folderRefused)
            lockTheTallyFile(tallyPath);
        else if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
            outcome_ = Outcome::Refused;
        return;
    }
    if (!created && !isLockFile(fd_)) {
        outcome_ = Outcome::Refused;
    } else if (Sys().flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        if (!alsoLockTheTallyFile(tallyPath)) {
            outcome_ = Outcome::InUse;
            Sys().close(fd_);
            fd_ = -1;
            return;
        }
        outcome_ = Outcome::Locked;
        const QByteArray text = holderText();
        if (Sys().ftruncate(fd_, 0) == 0)
            (void)!Sys().pwrite(fd_, text.constData(), size_t(text.size()), 0);
        return;
    } else if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::InUse;
        holder_ = readHolder(fd_);
    } else if (hasNoLocks(errno)) {
        outcome_ = Outcome::NoLocks;
    } else {
        error_ = errno;
    }
    Sys().close(fd_);
    fd_ = -1;
}

// The folder takes no lock file: the tally file, when it can be written, carries the lock.
void TallyLock::lockTheTallyFile(const QString &tallyPath) {
    const QByteArray tally = QFile::encodeName(tallyPath);
    if (Sys().faccessat(AT_FDCWD, tally.constData(), W_OK, AT_EACCESS) != 0)
        return;
    switch (lockTallyFile(tally, &tallyFd_)) {
    case TallyFileLock::Locked:
        outcome_ = Outcome::LockedInPlace;
        break;
    case TallyFileLock::InUse:
        outcome_ = Outcome::InUse;
        break;
    case TallyFileLock::NoLocks:
        outcome_ = Outcome::NoLocks;
        break;
    case TallyFileLock::Absent:
        break;
    }
}

// A tally file that is missing, cannot be opened or has no locks leaves the lock file alone in
// charge: the first save's rename brings the tally file's lock.
bool TallyLock::alsoLockTheTallyFile(const QString &tallyPath) {
    return lockTallyFile(QFile::encodeName(tallyPath), &tallyFd_) != TallyFileLock::InUse;
}

void TallyLock::beforeRename(int newFile) {
    newTallyFd_ = ::fcntl(newFile, F_DUPFD_CLOEXEC, 0);
    if (newTallyFd_ >= 0 && Sys().flock(newTallyFd_, LOCK_EX | LOCK_NB) != 0) {
        Sys().close(newTallyFd_);
        newTallyFd_ = -1;
    }
}

void TallyLock::afterRename(bool renamed) {
    int &released = renamed ? tallyFd_ : newTallyFd_;
    if (released >= 0)
        Sys().close(released);
    if (renamed)
        tallyFd_ = newTallyFd_;
    newTallyFd_ = -1;
}

TallyLock::~TallyLock() {
    if (tallyFd_ >= 0)
        Sys().close(tallyFd_);
    if (fd_ < 0)
        return;
    // The holder's name goes with the lock; the file stays for the next copy. The tally
    // file, when it carries the lock, keeps its content.
    if (outcome_ == Outcome::Locked)
        (void)!Sys().ftruncate(fd_, 0);
    Sys().close(fd_);
}
