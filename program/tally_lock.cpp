#include "tally_lock.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int lockFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the lock file, making it if missing: read-write where possible (a lock on a network
// share needs a writable descriptor), read-only when another account made it unwritable.
int openLockFile(const QByteArray &path) {
    const int created = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | lockFlags, 0666);
    if (created >= 0) {
        // The umask would keep other accounts from locking the file.
        (void)::fchmod(created, 0666);
        return created;
    }
    const int fd = ::open(path.constData(), O_RDWR | lockFlags);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.constData(), O_RDONLY | lockFlags);
}

QByteArray holderText() {
    char host[HOST_NAME_MAX + 1] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray(host) + ' ' + QByteArray::number(qint64(::getpid())) + '\n';
}

// The holder as its lock file names it, "host, pid", or empty when it says nothing.
QString readHolder(int fd) {
    char buffer[512];
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, 0);
    const QList<QByteArray> fields = QByteArray(buffer, got > 0 ? got : 0).trimmed().split(' ');
    if (fields.size() != 2)
        return QString();
    return QStringLiteral("主机 %1，进程号 %2")
        .arg(QString::fromLocal8Bit(fields[0]), QString::fromLatin1(fields[1]));
}

} // namespace

TallyLock::TallyLock(const QString &tallyPath) {
    fd_ = openLockFile(QFile::encodeName(tallyPath + QStringLiteral(".lock")));
    if (fd_ < 0)
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        outcome_ = Outcome::Locked;
        const QByteArray text = holderText();
        if (::ftruncate(fd_, 0) == 0)
            (void)!::pwrite(fd_, text.constData(), size_t(text.size()), 0);
        return;
    }
    if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::InUse;
        holder_ = readHolder(fd_);
    }
    ::close(fd_);
    fd_ = -1;
}

TallyLock::~TallyLock() {
    if (fd_ < 0)
        return;
    // The holder's name goes with the lock; the file stays for the next copy.
    (void)!::ftruncate(fd_, 0);
    ::close(fd_);
}
