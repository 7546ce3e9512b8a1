#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// One event of a shared tally file that the server has not acknowledged yet: the client id it
// belongs to, its number in that client's order, its id (a UUID, so that sending it again is
// always safe) and what it changed in the counts of A to D (negative for a take back). Kept in
// the file's section "Outbox" as "<sequence>=<id>,<A>,<B>,<C>,<D>,<client>", in the same save
// as the event itself; a line without the client (as 1.1.21 wrote them) belongs to the
// file's "Client".
struct OutboxEvent {
    qint64 sequence = 0;
    QString id;
    std::array<qint64, 4> change{};
    QString client;

    bool operator==(const OutboxEvent &) const = default;
};

// What the server has answered of the events sent: each client's events acknowledged up to a
// number, and the ids of the events it refused for good (kept apart, in "SharedRefused").
struct ServerAnswers {
    QHash<QString, qint64> acknowledged;
    QSet<QString> refused;

    // Whether the server holds event: its client's events are acknowledged up to its number.
    bool acknowledges(const OutboxEvent &event) const {
        return event.sequence <= acknowledged.value(event.client, 0);
    }
};

// A new event id: a random UUID, without braces.
QString NewEventId();

// The counts of A to D that content holds (section "Statistics", base-36 numerals); a
// missing or unreadable count is 0.
std::array<qint64, 4> CountsIn(QByteArrayView content);

// The events of content's outbox in the order they are sent: the events of earlier client ids
// first, then the current one's, each client's in order of their numbers; lines that are not
// events are left out.
QList<OutboxEvent> ReadOutbox(QByteArrayView content);
// The events the server refused for good: counted in the file, never sent again.
QList<OutboxEvent> ReadRefused(QByteArrayView content);

// content with outbox as its outbox section (none when outbox is empty).
QByteArray WithOutbox(QByteArrayView content, const QList<OutboxEvent> &outbox);
// content with refused as its section of refused events (none when refused is empty).
QByteArray WithRefused(QByteArrayView content, const QList<OutboxEvent> &refused);

// The answers the events change (a take back counts too).
qint64 AnswersOf(const QList<OutboxEvent> &events);

// content with the outbox's events whose ids are among ids moved to "SharedRefused";
// nothing when the outbox holds none of them.
std::optional<QByteArray> WithEventsKeptApart(QByteArrayView content, const QSet<QString> &ids);

// The sum of the events' changes.
std::array<qint64, 4> ChangeOf(const QList<OutboxEvent> &events);

// What a save of a shared file writes in place of content, the file having been read as read:
// when content's counts differ from read's, one more event with the difference, numbered after
// the setting's last sequence number, with an id from newId; without the events the server has
// acknowledged, and with those it refused moved to "SharedRefused". content itself when either
// is not shared, or they name different clients (the file's client changed in this save).
QByteArray WithEventInOutbox(QByteArrayView read, QByteArrayView content,
                             const ServerAnswers &answers, const std::function<QString()> &newId);
