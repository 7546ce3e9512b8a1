#include "raise_channel.h"

#include "resolved_path.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr char request[] = "raise\n";

} // namespace

QString RaiseChannelName(const QString &tallyPath) {
    const QByteArray hash =
        QCryptographicHash::hash(ResolvedPath(tallyPath).toUtf8(), QCryptographicHash::Sha256);
    const QString name = QStringLiteral("zelvora-%1-%2")
                             .arg(::getuid())
                             .arg(QString::fromLatin1(hash.toHex().left(16)));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.startsWith(u'/') ? runtime + u'/' + name : name;
}

RaiseListener::RaiseListener(const QString &name, QObject *parent, std::function<void()> raise)
    : QObject(parent)
    , server_(new QLocalServer(this))
    , raise_(std::move(raise)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // This copy holds the tally lock, so a socket of this name was left by one that crashed.
    if (!server_->listen(name) && server_->serverError() == QAbstractSocket::AddressInUseError &&
        QLocalServer::removeServer(name))
        server_->listen(name);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(request))
                    raise_();
                socket->disconnectFromServer();
            });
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
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.waitForDisconnected(timeoutMs);
    return sent;
}
