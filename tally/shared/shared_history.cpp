/*
 * Keeps account of which client id holds which part of a shared file's counts. Content comes in as
 * bytes and goes back as new bytes, so a caller has to store the result for a change to last.
 * LedgerOf finds the current id's part by subtracting what earlier ids carried and what was
 * refused. WithNewClient and WithEventsMoved shift waiting events between ids and adjust the
 * carried counts to match, so that an answer is not counted under two ids.
 */
#include "shared/shared_history.h"

#include "profile_format.h"

#include <QUuid>

namespace {

constexpr const char *section = "SharedHistory";

std::array<qint64, 4> minus(std::array<qint64, 4> a, const std::array<qint64, 4> &b) {
    for (size_t n = 0; n < 4; ++n)
        a[n] -= b[n];
    return a;
}

std::array<qint64, 4> plus(std::array<qint64, 4> a, const std::array<qint64, 4> &b) {
    for (size_t n = 0; n < 4; ++n)
        a[n] += b[n];
    return a;
}

// Takes out of outbox the events of client from sequence from on.
QList<OutboxEvent> takeEvents(QList<OutboxEvent> &outbox, const QString &client, qint64 from) {
    QList<OutboxEvent> taken;
    // Events are visited in outbox order and taken keeps that order; withEventsUnder numbers them
    // by it.
    outbox.removeIf([&](const OutboxEvent &event) {
        if (event.client != client || event.sequence < from)
            return false;
        taken << event;
        return true;
    });
    return taken;
}

} // namespace

QList<EarlierClient> ReadSharedHistory(QByteArrayView content) {
    QList<EarlierClient> history;
    for (const QByteArray &line : profile::sectionText(content, section).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // The name comes last: it may hold commas of its own.
        const QList<QByteArray> parts = line.mid(equals + 1).trimmed().split(',');
        EarlierClient earlier;
        earlier.client = QString::fromLatin1(line.left(equals).trimmed());
        // Five parts mean four counts and a name, and make the indexing below valid. A line
        // without "=", with a key that is no UUID or with a count that does not parse is skipped,
        // and the others are still read.
        bool ok = equals > 0 && parts.size() >= 5 && !QUuid::fromString(earlier.client).isNull();
        for (size_t n = 0; ok && n < 4; ++n)
            earlier.carried[n] = parts[qsizetype(n)].trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        earlier.sharedName = QString::fromUtf8(parts.mid(4).join(','));
        history << earlier;
    }
    return history;
}

QByteArray WithSharedHistory(QByteArrayView content, const QList<EarlierClient> &history) {
    QList<std::pair<QByteArray, QByteArray>> lines;
    for (const EarlierClient &earlier : history) {
        QByteArray value;
        for (const qint64 count : earlier.carried)
            value += QByteArray::number(count) + ',';
        lines.append({earlier.client.toLatin1(), value + earlier.sharedName.toUtf8()});
    }
    return profile::withSection(content, section, lines);
}

QString SharedNameOf(const SharedSetting &setting) {
    return setting.service + u'/' + setting.tally;
}

std::array<qint64, 4> SharedLedger::own() const {
    // Can go below 0: a file count of 2 with 3 carried gives -1.
    return minus(minus(file, carried), refused);
}

SharedLedger LedgerOf(QByteArrayView content, const QString &sharedName) {
    SharedLedger ledger;
    ledger.file = CountsIn(content);
    QSet<QString> clients;
    if (const std::optional<SharedSetting> setting = ReadSharedSetting(content);
        setting && SharedNameOf(*setting) == sharedName)
        clients << setting->client;
    for (const EarlierClient &earlier : ReadSharedHistory(content)) {
        if (earlier.sharedName == sharedName) {
            ledger.carried = plus(ledger.carried, earlier.carried);
            clients << earlier.client;
        }
    }
    // Refused events are matched by client id, so clients has to be complete before this loop; an
    // id unknown to this tally is passed over.
    for (const OutboxEvent &event : ReadRefused(content)) {
        if (clients.contains(event.client))
            ledger.refused = plus(ledger.refused, event.change);
    }
    return ledger;
}

QByteArray WithClientInHistory(QByteArrayView content, const SharedSetting &setting,
                               const std::array<qint64, 4> &less) {
    QList<EarlierClient> history = ReadSharedHistory(content);
    const QString name = SharedNameOf(setting);
    // The ledger is read from content, which does not yet hold the new entry; otherwise these
    // counts would already be subtracted. With own counts 4,2,1,0 and less 0,1,1,0 the entry
    // carries 4,1,0,0.
    history << EarlierClient{setting.client, minus(LedgerOf(content, name).own(), less), name};
    return WithSharedHistory(content, history);
}

namespace {

// content with moved, taken from outbox, numbered after setting's last event under its client.
QByteArray withEventsUnder(QByteArrayView content, SharedSetting setting,
                           const QList<OutboxEvent> &outbox, QList<OutboxEvent> moved) {
    for (OutboxEvent &event : moved) {
        event.client = setting.client;
        // From sequence 0 the events become 1, 2 and so on; from 2 the first becomes 3. The
        // setting is written after the loop, so that it stores the last number given.
        event.sequence = ++setting.sequence;
    }
    return WithOutbox(WithSharedSetting(content, setting), outbox + moved);
}

} // namespace

QByteArray WithNewClient(QByteArrayView content, const QString &newClient, const QByteArray &place,
                         qint64 from) {
    std::optional<SharedSetting> setting = ReadSharedSetting(content);
    if (!setting)
        return content.toByteArray();
    QList<OutboxEvent> outbox = ReadOutbox(content);
    const QList<OutboxEvent> moved = takeEvents(outbox, setting->client, from);
    // Has to come before the setting changes, as the entry is made under its client, still the old
    // id here.
    const QByteArray result = WithClientInHistory(content, *setting, ChangeOf(moved));
    setting->client = newClient;
    setting->place = place;
    setting->sequence = 0;
    return withEventsUnder(result, *setting, outbox, moved);
}

QByteArray WithEventsMoved(QByteArrayView content, const QString &client, qint64 from,
                           const QByteArray &place, const std::function<QString()> &newId) {
    std::optional<SharedSetting> setting = ReadSharedSetting(content);
    if (!setting)
        return content.toByteArray();
    if (client == setting->client)
        return WithNewClient(content, newId(), place, from);
    QList<OutboxEvent> outbox = ReadOutbox(content);
    const QList<OutboxEvent> moved = takeEvents(outbox, client, from);
    QList<EarlierClient> history = ReadSharedHistory(content);
    for (EarlierClient &earlier : history) {
        // The moved changes now belong to the current client: 3 carried less 2 moved leaves 1, and
        // own() rises by 2.
        if (earlier.client == client)
            earlier.carried = minus(earlier.carried, ChangeOf(moved));
    }
    return withEventsUnder(WithSharedHistory(content, history), *setting, outbox, moved);
}
