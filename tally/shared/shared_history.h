#pragma once

#include "shared/shared_outbox.h"
#include "shared/shared_setting.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// A client id a shared tally file used before its current one, as its section "SharedHistory"
// keeps it ("<client>=<A>,<B>,<C>,<D>,<SERVICE>/<NAME>"): the counts the file carried under it
// when it left it, fixed from then on (the server holds them, or will once the id's waiting
// events are sent), and the shared tally it belonged to. A take back never reverts it.
struct EarlierClient {
    QString client;
    std::array<qint64, 4> carried{};
    QString sharedName;

    bool operator==(const EarlierClient &) const = default;
};

QList<EarlierClient> ReadSharedHistory(QByteArrayView content);
QByteArray WithSharedHistory(QByteArrayView content, const QList<EarlierClient> &history);

// "SERVICE/NAME" of setting.
QString SharedNameOf(const SharedSetting &setting);

// What the file's counts hold for the shared tally sharedName, apart from its current client:
// the counts carried under the file's earlier ids in that tally, and the events of that tally
// the server refused for good (counted here, never on the server).
struct SharedLedger {
    std::array<qint64, 4> file{};
    std::array<qint64, 4> carried{};
    std::array<qint64, 4> refused{};

    // What the current client holds, or will once its events are sent: the file's counts less
    // the carried and the refused.
    std::array<qint64, 4> own() const;
};
SharedLedger LedgerOf(QByteArrayView content, const QString &sharedName);

// content with setting's client (its current one) gone to the history, with the counts it
// carries less less; its waiting events stay under it.
QByteArray WithClientInHistory(QByteArrayView content, const SharedSetting &setting,
                               const std::array<qint64, 4> &less = {});

// content, its current client having left for newClient (made at place): the current id
// goes to the history with the counts it carries, less the changes of its waiting events
// from sequence `from` on, which go to the new client, numbered from 1; its earlier events
// stay in the outbox under it. The counts themselves do not change.
QByteArray WithNewClient(QByteArrayView content, const QString &newClient, const QByteArray &place,
                         qint64 from);

// content, the waiting events of client from sequence `from` on having gone to the current
// client (the server refused them under client: it holds other events at those numbers, or the
// id is another account's): numbered after the current client's last, and no longer carried
// under client when it is an earlier id. A new client id from newId first when client is the
// current one.
QByteArray WithEventsMoved(QByteArrayView content, const QString &client, qint64 from,
                           const QByteArray &place, const std::function<QString()> &newId);
