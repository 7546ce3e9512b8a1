/*
 * Reads and writes the events of a shared tally file, both those waiting to be sent and those the
 * server refused, and makes a new event out of a save that changes the counts. Both lists are
 * sections of the same form and go through readEvents and withEvents. WithEventInOutbox compares
 * the counts before and after a save, takes out the events the server has answered, and adds the
 * difference as the next number. The functions work on the bytes given to them and leave the
 * saving to the caller.
 */
#include "shared_outbox.h"

#include "count_text.h"
#include "profile_format.h"
#include "shared_setting.h"

#include <QUuid>

#include <algorithm>

namespace {

// The position is the index used in counts and changes alike: index 0 is A. Another order here
// would credit stored counts to the wrong letter.
constexpr const char *letters[] = {"A", "B", "C", "D"};

// The event of one line "<sequence>=<id>,<A>,<B>,<C>,<D>[,<client>]"; nothing when the line
// is not one.
std::optional<OutboxEvent> eventOf(const QByteArray &line, const QString &fileClient) {
    const qsizetype equals = line.indexOf('=');
    const QList<QByteArray> parts = line.mid(equals + 1).split(',');
    // Rejects a line without "=" (-1) and one with nothing before it (0). Five parts are an id and
    // four changes; a sixth is the client.
    if (equals <= 0 || (parts.size() != 5 && parts.size() != 6))
        return std::nullopt;
    bool ok = false;
    OutboxEvent event;
    event.sequence = line.left(equals).trimmed().toLongLong(&ok);
    event.id = QString::fromLatin1(parts[0].trimmed());
    // A line without a client belongs to the file's own: "3=<id>,1,0,0,-1" is event 3 of
    // fileClient, one A more and one D fewer.
    event.client = parts.size() == 6 ? QString::fromLatin1(parts[5].trimmed()) : fileClient;
    // In a file that is not shared fileClient is empty and gives a null UUID, so lines that name
    // no client are dropped there.
    ok = ok && !QUuid::fromString(event.id).isNull() && !QUuid::fromString(event.client).isNull();
    // toLongLong sets ok anew at each call. The loop has to stop at the first bad number, or a
    // good one after it would hide the failure.
    for (size_t n = 0; ok && n < 4; ++n)
        event.change[n] = parts[qsizetype(n) + 1].trimmed().toLongLong(&ok);
    return ok ? std::optional<OutboxEvent>(event) : std::nullopt;
}

// The events of section, in the order they are sent.
QList<OutboxEvent> readEvents(QByteArrayView content, const QByteArray &section) {
    const std::optional<SharedSetting> setting = ReadSharedSetting(content);
    const QString fileClient = setting ? setting->client : QString();
    const QByteArray header = '[' + section.toLower() + ']';
    QList<OutboxEvent> events;
    const QByteArrayView whole(content);
    bool inSection = false;
    qsizetype start = 0;
    while (start < whole.size()) {
        qsizetype end = start;
        // Either character ends a line, so CR LF gives an empty line in between, which eventOf
        // turns down for want of an "=".
        while (end < whole.size() && whole[end] != '\n' && whole[end] != '\r')
            ++end;
        const QByteArray line = whole.sliced(start, end - start).toByteArray().trimmed();
        start = end + 1;
        // A header opens or closes the section, in upper or lower case. If the section occurs
        // twice in the file, the events of both parts are read.
        if (line.startsWith('[')) {
            inSection = line.toLower() == header;
            continue;
        }
        if (inSection) {
            if (const std::optional<OutboxEvent> event = eventOf(line, fileClient))
                events << *event;
        }
    }
    // An earlier client's events go before the current one's: they were made first.
    const auto order = [&](const OutboxEvent &event) {
        // false sorts before true: number 7 of an earlier client comes before number 1 of the
        // current one. Earlier clients are not told apart, and events with equal numbers keep
        // their order in the file.
        return std::pair(event.client == fileClient, event.sequence);
    };
    std::stable_sort(events.begin(), events.end(), [&](const OutboxEvent &a, const OutboxEvent &b) {
        return order(a) < order(b);
    });
    return events;
}

QByteArray withEvents(QByteArrayView content, const QByteArray &section,
                      const QList<OutboxEvent> &events) {
    // Written in one pass: a save's cost grows with the section's bytes, not with its lines
    // times the file.
    QList<std::pair<QByteArray, QByteArray>> lines;
    lines.reserve(events.size());
    // The client is written out even for an event read from a line without one. That ties the
    // event to its client, also after the file has been given another.
    for (const OutboxEvent &event : events) {
        QByteArray value = event.id.toLatin1();
        for (const qint64 change : event.change)
            value += ',' + QByteArray::number(change);
        value += ',' + event.client.toLatin1();
        lines.append({QByteArray::number(event.sequence), value});
    }
    return profile::withSection(content, section, lines);
}

} // namespace

QString NewEventId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::array<qint64, 4> CountsIn(QByteArrayView content) {
    std::array<qint64, 4> counts{};
    for (size_t n = 0; n < counts.size(); ++n) {
        if (const std::optional<QByteArray> stored =
                profile::findValue(content, "Statistics", letters[n]))
            counts[n] = ParseCountText(QString::fromLocal8Bit(*stored)).value;
    }
    return counts;
}

QList<OutboxEvent> ReadOutbox(QByteArrayView content) {
    return readEvents(content, "Outbox");
}

QList<OutboxEvent> ReadRefused(QByteArrayView content) {
    return readEvents(content, "SharedRefused");
}

QByteArray WithOutbox(QByteArrayView content, const QList<OutboxEvent> &outbox) {
    return withEvents(content, "Outbox", outbox);
}

QByteArray WithRefused(QByteArrayView content, const QList<OutboxEvent> &refused) {
    return withEvents(content, "SharedRefused", refused);
}

std::array<qint64, 4> ChangeOf(const QList<OutboxEvent> &events) {
    std::array<qint64, 4> sum{};
    // Take backs count as negative: 2, 0, 0, 0 and -1, 1, 0, 0 add up to 1, 1, 0, 0. An empty list
    // gives zeros.
    for (const OutboxEvent &event : events) {
        for (size_t n = 0; n < 4; ++n)
            sum[n] += event.change[n];
    }
    return sum;
}

QByteArray WithEventInOutbox(QByteArrayView read, QByteArrayView content,
                             const ServerAnswers &answers, const std::function<QString()> &newId) {
    const std::optional<SharedSetting> before = ReadSharedSetting(read);
    std::optional<SharedSetting> after = ReadSharedSetting(content);
    if (!before || !after || before->client != after->client)
        return content.toByteArray();
    QList<OutboxEvent> outbox = ReadOutbox(content);
    QList<OutboxEvent> refused = ReadRefused(content);
    const qsizetype refusedBefore = refused.size();
    // Refusal is looked at first, so a refused event is kept in the refused list even when its
    // number is among the acknowledged ones. Numbers are compared per client: with 4 acknowledged,
    // that client's events 3 and 4 go and 5 stays. A client without an entry counts as 0, which
    // leaves its events from 1 up waiting.
    const qsizetype gone = outbox.removeIf([&](const OutboxEvent &event) {
        if (answers.refused.contains(event.id)) {
            refused << event;
            return true;
        }
        return event.sequence <= answers.acknowledged.value(event.client, 0);
    });
    const std::array<qint64, 4> was = CountsIn(read);
    const std::array<qint64, 4> now = CountsIn(content);
    QByteArray result = content.toByteArray();
    // A save that changes no count and drops no event keeps the file's bytes.
    if (was == now && gone == 0)
        return result;
    if (was != now) {
        // Counts going from 3, 0, 0, 0 to 2, 1, 0, 0 give the change -1, 1, 0, 0. An id is drawn
        // only here, when the counts differ.
        OutboxEvent event{after->sequence + 1, newId(), {}, after->client};
        for (size_t n = 0; n < 4; ++n)
            event.change[n] = now[n] - was[n];
        outbox << event;
        // The number lives on in the setting, so it is not given out again once the event is
        // acknowledged and gone from the outbox.
        after->sequence = event.sequence;
        result = WithSharedSetting(result, *after);
    }
    // The refused list can only have grown, so its size tells whether it changed. Otherwise its
    // section is not rewritten.
    if (refused.size() != refusedBefore)
        result = WithRefused(result, refused);
    return WithOutbox(result, outbox);
}
