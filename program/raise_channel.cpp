/*
 * Carries one short request between two processes over a Unix socket. RaiseChannelName turns the
 * tally path into the socket's path, which both sides must compute alike. RaiseListener binds it
 * and serves clients through socket notifiers, so it needs a running event loop. AskToRaise
 * connects, sends the request and blocks its thread until the listener closes the connection or
 * the time runs out.
 */
#include "raise_channel.h"

#include "resolved_path.h"
#include "window_places.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// sizeof counts the closing zero, so sizeof request - 1, here 6, is the number of bytes sent.
constexpr char request[] = "raise\n";

// The address of path; false when it does not fit.
bool addressOf(const QByteArray &path, sockaddr_un *address) {
    // Zeroing everything first also ends sun_path with a zero, for which the length check below
    // keeps one byte free.
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A listening socket bound in a fresh private folder beside path, then renamed to path, so
// no other account can reach it even for a moment; -1 when it cannot be made.
int listenAt(const QByteArray &path) {
    // Beside path, so that the rename stays within one file system; mkdtemp makes the folder with
    // mode 0700 and fills in the X's.
    QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()) +
                        "/.zelvora-raise-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return -1;
    const QByteArray inside = folder + "/s";
    sockaddr_un address;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Each step runs only if those before it succeeded. The rename comes last, so the name appears
    // only once the socket is listening.
    const bool made =
        fd >= 0 && addressOf(inside, &address) &&
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        ::chmod(inside.constData(), 0600) == 0 && ::listen(fd, 8) == 0 &&
        ::rename(inside.constData(), path.constData()) == 0;
    // The folder must be empty for rmdir: on success the rename has moved the socket out, on
    // failure the unlink removes it.
    if (!made) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        ::unlink(inside.constData());
    }
    ::rmdir(folder.constData());
    return fd;
}

// Waits until fd is ready for events, at most timeoutMs.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd waiting{fd, events, 0};
    int ready;
    do
        ready = ::poll(&waiting, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    // A hang-up counts as ready too, since poll reports it without being asked.
    return ready > 0;
}

} // namespace

QString RaiseChannelName(const QString &tallyPath) {
    const QByteArray hash =
        QCryptographicHash::hash(ResolvedPath(tallyPath).toUtf8(), QCryptographicHash::Sha256);
    // 16 hex digits of the hash keep the name short however long the tally path is, as a socket
    // address holds little text.
    const QString name = QStringLiteral("zelvora-%1-%2")
                             .arg(::getuid())
                             .arg(QString::fromLatin1(hash.toHex().left(16)));
    return RuntimeFolder() + u'/' + name;
}

RaiseListener::RaiseListener(const QString &name, QObject *parent, std::function<void()> raise)
    : QObject(parent)
    , name_(name)
    , socket_(listenAt(QFile::encodeName(name)))
    , raise_(std::move(raise)) {
    if (socket_ < 0)
        return;
    listening_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &RaiseListener::accept);
}

RaiseListener::~RaiseListener() {
    // Without a socket of its own, the listener must not remove what stands at that name.
    if (socket_ < 0)
        return;
    ::close(socket_);
    ::unlink(QFile::encodeName(name_).constData());
}

void RaiseListener::accept() {
    // One activation may stand for several waiting clients; the non-blocking accept4 fails when
    // none is left, which ends the loop.
    for (;;) {
        const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // A notifier for each client keeps one that connects and sends nothing from holding up the
        // window.
        auto *reading = new QSocketNotifier(client, QSocketNotifier::Read, this);
        connect(reading, &QSocketNotifier::activated, this, [this, client, reading] {
            char text[sizeof request] = {};
            const ssize_t got = ::read(client, text, sizeof text - 1);
            // Nothing could be read yet, so the connection stays open for the next activation.
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            // A shorter read, an end of the stream or another text raises nothing, but the
            // connection is closed all the same.
            if (got == ssize_t(sizeof request - 1) && std::memcmp(text, request, size_t(got)) == 0)
                raise_();
            // Closing tells the second copy that it was heard.
            reading->setEnabled(false);
            // Deleted later because this lambda is running from the notifier's own signal.
            reading->deleteLater();
            ::close(client);
        });
    }
}

bool AskToRaise(const QString &name, int timeoutMs) {
    const QByteArray path = QFile::encodeName(name);
    struct stat status;
    // lstat does not follow links, so a symbolic link is turned down even if it leads to a socket.
    if (::lstat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode) ||
        status.st_uid != ::geteuid())
        return false;
    sockaddr_un address;
    if (!addressOf(path, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // MSG_NOSIGNAL makes a connection closed by the other side an error here instead of a SIGPIPE
    // that would end the process.
    bool sent =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1);
    // The running copy closes once it has read the request.
    if (sent && waitFor(fd, POLLIN, timeoutMs)) {
        // The close reads as 0 bytes and counts as success; running out of time also leaves sent
        // true.
        char rest;
        sent = ::read(fd, &rest, 1) >= 0;
    }
    ::close(fd);
    return sent;
}
