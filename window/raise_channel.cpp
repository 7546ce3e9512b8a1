/*
 * Links two copies of the program through a local socket: RaiseChannelName derives the name both
 * must use, RaiseListener serves it in the running copy, and AskToRaise connects and writes the
 * request. The listener closes the connection once it has read from it, which ends the second
 * copy's last wait.
 */
#include "raise_channel.h"

#include "resolved_path.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr char request[] = "raise\n";

} // namespace

QString RaiseChannelName(const QString &tallyPath) {
    const QByteArray hash =
        QCryptographicHash::hash(ResolvedPath(tallyPath).toUtf8(), QCryptographicHash::Sha256);
    // Sixteen hex digits are the first 8 of the hash's 32 bytes, which keeps the socket name
    // short.
    return QStringLiteral("zelvora-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(hash.toHex().left(16)));
}

RaiseListener::RaiseListener(const QString &name, QWidget *window)
    : QObject(window)
    , server_(new QLocalServer(this))
    , window_(window) {
    // Must come before listen, because Qt applies the options when it creates the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the tally lock, so a socket of this name was left by one that crashed.
    if (!server_->listen(name) && server_->serverError() == QAbstractSocket::AddressInUseError &&
        QLocalServer::removeServer(name))
        server_->listen(name);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(request)) {
                    window_->showNormal();
                    window_->raise();
                    window_->activateWindow();
                }
                socket->disconnectFromServer();
            });
            // The server is the parent of each accepted socket, so without this they would pile up
            // until it is destroyed.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool AskToRaise(const QString &name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request);
    // The result rests on this write alone; a listener that does not close in time leaves it
    // unchanged.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.waitForDisconnected(timeoutMs);
    return sent;
}
