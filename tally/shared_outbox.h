#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// One event of a shared tally file that the server has not acknowledged yet: its number in
// this client's order, its id (a UUID, so that sending it again is always safe) and what it
// changed in the counts of A to D (negative for a take back). Kept in the file's section
// "Outbox" as "<sequence>=<id>,<A>,<B>,<C>,<D>", in the same save as the event itself.
struct OutboxEvent {
    qint64 sequence = 0;
    QString id;
    std::array<qint64, 4> change{};

    bool operator==(const OutboxEvent &) const = default;
};

// A new event id: a random UUID, without braces.
QString NewEventId();

// The counts of A to D that content holds (section "Statistics", base-36 numerals); a
// missing or unreadable count is 0.
std::array<qint64, 4> CountsIn(QByteArrayView content);

// The events of content's outbox, in order of their sequence numbers; lines that are not
// events are left out.
QList<OutboxEvent> ReadOutbox(QByteArrayView content);

// content with outbox as its outbox section (none when outbox is empty).
QByteArray WithOutbox(QByteArrayView content, const QList<OutboxEvent> &outbox);

// What a save of a shared file writes in place of content, the file having been read as read:
// when content's counts differ from read's, one more event with the difference, numbered after
// the setting's last sequence number, with an id from newId; without the events the server has
// acknowledged (sequence up to acknowledged). content itself when either is not shared, or
// they name different clients (the file was shared or unshared in this save).
QByteArray WithEventInOutbox(QByteArrayView read, QByteArrayView content, qint64 acknowledged,
                             const std::function<QString()> &newId);
