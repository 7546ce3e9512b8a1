#include "shared_outbox.h"

#include "count_text.h"
#include "profile_format.h"
#include "shared_setting.h"

#include <QUuid>

#include <algorithm>

namespace {

constexpr const char *letters[] = {"A", "B", "C", "D"};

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
    QList<OutboxEvent> events;
    const QByteArrayView whole(content);
    bool inOutbox = false;
    qsizetype start = 0;
    while (start < whole.size()) {
        qsizetype end = start;
        while (end < whole.size() && whole[end] != '\n' && whole[end] != '\r')
            ++end;
        const QByteArray line = whole.sliced(start, end - start).toByteArray().trimmed();
        start = end + 1;
        if (line.startsWith('[')) {
            inOutbox = line.toLower() == "[outbox]";
            continue;
        }
        if (!inOutbox)
            continue;
        const qsizetype equals = line.indexOf('=');
        const QList<QByteArray> parts = line.mid(equals + 1).split(',');
        bool ok = equals > 0 && parts.size() == 5;
        OutboxEvent event;
        event.sequence = ok ? line.left(equals).trimmed().toLongLong(&ok) : 0;
        event.id = QString::fromLatin1(parts.value(0).trimmed());
        ok = ok && !QUuid::fromString(event.id).isNull();
        for (size_t n = 0; ok && n < 4; ++n)
            event.change[n] = parts[qsizetype(n) + 1].trimmed().toLongLong(&ok);
        if (ok)
            events << event;
    }
    std::stable_sort(events.begin(), events.end(), [](const OutboxEvent &a, const OutboxEvent &b) {
        return a.sequence < b.sequence;
    });
    return events;
}

QByteArray WithOutbox(QByteArrayView content, const QList<OutboxEvent> &outbox) {
    // Written in one pass: a save's cost grows with the outbox's bytes, not with its lines
    // times the file.
    QList<std::pair<QByteArray, QByteArray>> lines;
    lines.reserve(outbox.size());
    for (const OutboxEvent &event : outbox) {
        QByteArray value = event.id.toLatin1();
        for (const qint64 change : event.change)
            value += ',' + QByteArray::number(change);
        lines.append({QByteArray::number(event.sequence), value});
    }
    return profile::withSection(content, "Outbox", lines);
}

QByteArray WithEventInOutbox(QByteArrayView read, QByteArrayView content, qint64 acknowledged,
                             const std::function<QString()> &newId) {
    const std::optional<SharedSetting> before = ReadSharedSetting(read);
    std::optional<SharedSetting> after = ReadSharedSetting(content);
    if (!before || !after || before->client != after->client)
        return content.toByteArray();
    QList<OutboxEvent> outbox = ReadOutbox(content);
    const qsizetype gone =
        outbox.removeIf([&](const OutboxEvent &event) { return event.sequence <= acknowledged; });
    const std::array<qint64, 4> was = CountsIn(read);
    const std::array<qint64, 4> now = CountsIn(content);
    QByteArray result = content.toByteArray();
    // A save that changes no count and drops no event keeps the file's bytes.
    if (was == now && gone == 0)
        return result;
    if (was != now) {
        OutboxEvent event{after->sequence + 1, newId(), {}};
        for (size_t n = 0; n < 4; ++n)
            event.change[n] = now[n] - was[n];
        outbox << event;
        after->sequence = event.sequence;
        result = WithSharedSetting(result, *after);
    }
    return WithOutbox(result, outbox);
}
