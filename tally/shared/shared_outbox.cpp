#include "shared/shared_outbox.h"

#include "count_text.h"
#include "profile_format.h"
#include "shared/shared_setting.h"

#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr const char *letters[] = {"A", "B", "C", "D"};

// Calls each with every line of the sections of content whose line is header ("[outbox]",
// lower case): trimmed and without its line ending, and as it stands with its line ending.
// Views only: a save with 50,000 waiting events reads them without a copy per line.
template <typename Each>
void forEachLineIn(QByteArrayView content, QByteArrayView header, Each each) {
    bool inSection = false;
    const char *const data = content.data();
    const qsizetype size = content.size();
    qsizetype start = 0;
    while (start < size) {
        const void *newline = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype end = newline ? static_cast<const char *>(newline) - data : size;
        // A line of its own ends at a carriage return too.
        QByteArrayView chunk(data + start, std::min(end + 1, size) - start);
        start = end + 1;
        while (!chunk.isEmpty()) {
            qsizetype cr = chunk.indexOf('\r');
            // A CR before the LF ends the same line.
            if (cr >= 0 && cr + 1 < chunk.size() && chunk[cr + 1] == '\n')
                cr = -1;
            const QByteArrayView raw = cr < 0 ? chunk : chunk.first(cr + 1);
            chunk = cr < 0 ? QByteArrayView() : chunk.sliced(cr + 1);
            const QByteArrayView line = raw.trimmed();
            if (line.startsWith('[')) {
                inSection = line.compare(header, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (inSection && !line.isEmpty())
                each(line, raw);
        }
    }
}

// The event of one line "<sequence>=<id>,<A>,<B>,<C>,<D>[,<client>]"; nothing when the line
// is not one. A client the line names as fileClient's text is fileClient itself (shared).
std::optional<OutboxEvent> eventOf(QByteArrayView line, const QString &fileClient,
                                   const QByteArray &fileClientText) {
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0)
        return std::nullopt;
    QByteArrayView fields[6];
    qsizetype count = 0;
    QByteArrayView rest = line.sliced(equals + 1);
    while (count < 6) {
        const qsizetype comma = rest.indexOf(',');
        fields[count++] = (comma < 0 ? rest : rest.first(comma)).trimmed();
        if (comma < 0)
            break;
        rest = rest.sliced(comma + 1);
        if (count == 6)
            return std::nullopt;
    }
    if (count != 5 && count != 6)
        return std::nullopt;
    bool ok = false;
    OutboxEvent event;
    event.sequence = line.first(equals).trimmed().toLongLong(&ok);
    if (!ok || QUuid::fromString(QLatin1StringView(fields[0])).isNull())
        return std::nullopt;
    event.id = QString::fromLatin1(fields[0]);
    if (count == 5 || fields[5] == fileClientText)
        event.client = fileClient;
    else if (!QUuid::fromString(QLatin1StringView(fields[5])).isNull())
        event.client = QString::fromLatin1(fields[5]);
    else
        return std::nullopt;
    if (event.client.isEmpty())
        return std::nullopt;
    for (size_t n = 0; ok && n < 4; ++n)
        event.change[n] = fields[n + 1].toLongLong(&ok);
    return ok ? std::optional<OutboxEvent>(event) : std::nullopt;
}

// The events of section, in the order they are sent.
QList<OutboxEvent> readEvents(QByteArrayView content, QByteArrayView section) {
    const std::optional<SharedSetting> setting = ReadSharedSetting(content);
    const QString fileClient = setting ? setting->client : QString();
    const QByteArray fileClientText = fileClient.toLatin1();
    const QByteArray header = '[' + section.toByteArray().toLower() + ']';
    QList<OutboxEvent> events;
    forEachLineIn(content, header, [&](QByteArrayView line, QByteArrayView) {
        if (std::optional<OutboxEvent> event = eventOf(line, fileClient, fileClientText))
            events << std::move(*event);
    });
    // An earlier client's events go before the current one's: they were made first. As
    // written, they are in that order already.
    const auto before = [&](const OutboxEvent &a, const OutboxEvent &b) {
        const bool aCurrent = a.client == fileClient;
        const bool bCurrent = b.client == fileClient;
        return aCurrent != bCurrent ? bCurrent : a.sequence < b.sequence;
    };
    if (!std::is_sorted(events.begin(), events.end(), before))
        std::stable_sort(events.begin(), events.end(), before);
    return events;
}

// Appends number in decimal to text, without a number's own allocation.
void appendNumber(QByteArray &text, qint64 number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end - digits);
}

// The line of event, "<sequence>=<id>,<A>,<B>,<C>,<D>,<client>", clientText its client's.
std::pair<QByteArray, QByteArray> eventLine(const OutboxEvent &event,
                                            const QByteArray &clientText) {
    QByteArray value;
    value.reserve(event.id.size() + clientText.size() + 32);
    value.append(event.id.toLatin1());
    for (const qint64 change : event.change) {
        value.append(',');
        appendNumber(value, change);
    }
    value.append(',');
    value.append(clientText);
    QByteArray key;
    appendNumber(key, event.sequence);
    return {std::move(key), std::move(value)};
}

QByteArray withEvents(QByteArrayView content, QByteArrayView section,
                      const QList<OutboxEvent> &events) {
    // Written in one pass: a save's cost grows with the section's bytes, not with its lines
    // times the file.
    QList<std::pair<QByteArray, QByteArray>> lines;
    lines.reserve(events.size());
    QString lastClient;
    QByteArray lastClientText;
    for (const OutboxEvent &event : events) {
        if (event.client != lastClient) {
            lastClient = event.client;
            lastClientText = event.client.toLatin1();
        }
        lines.append(eventLine(event, lastClientText));
    }
    return profile::withSection(content, section, lines);
}

// content with its outbox's acknowledged lines left out and, when its counts differ from
// read's, one more event: one pass over the outbox's lines, each kept as it is written, so that
// a save's cost grows with the outbox's bytes and not with the parsing of its events.
QByteArray withEventAdded(QByteArrayView read, QByteArrayView content, SharedSetting setting,
                          const ServerAnswers &answers, const std::function<QString()> &newId) {
    QHash<QByteArray, qint64> acknowledged;
    for (auto it = answers.acknowledged.cbegin(); it != answers.acknowledged.cend(); ++it)
        acknowledged.insert(it.key().toLatin1(), it.value());
    const QByteArray fileClient = setting.client.toLatin1();
    const QByteArray eol = profile::firstLineEnding(content);
    // The lines kept: runs of lines that follow each other in content, and the lines that
    // need a line ending of their own; copied once, into the result.
    QList<QByteArray> pieces;
    QList<QByteArrayView> kept;
    qsizetype keptSize = 0;
    const char *runStart = nullptr;
    const char *runEnd = nullptr;
    const auto keep = [&](QByteArrayView piece) {
        kept << piece;
        keptSize += piece.size();
    };
    const auto flush = [&] {
        keep(QByteArrayView(runStart, runEnd - runStart));
        runStart = runEnd = nullptr;
    };
    // The client of the line before, and its acknowledged number: lines of one client follow
    // each other.
    QByteArrayView lastClient;
    qint64 lastAcknowledged = 0;
    qsizetype gone = 0;
    forEachLineIn(content, "[outbox]", [&](QByteArrayView line, QByteArrayView raw) {
        // Only the number before "=" and the client after the last comma are read here; the
        // events are parsed where they are sent.
        qint64 sequence = 0;
        qsizetype at = 0;
        bool ok = true;
        for (; at < line.size() && line[at] != '='; ++at) {
            const char c = line[at];
            if (c >= '0' && c <= '9' && sequence < (std::numeric_limits<qint64>::max() - 9) / 10)
                sequence = sequence * 10 + (c - '0');
            else if (c != ' ' && c != '\t')
                ok = false;
        }
        const void *comma = std::memchr(line.data() + at, ',', size_t(line.size() - at));
        if (!ok || at == 0 || !comma) {
            ++gone;
            return;
        }
        // The last field is a client id (36 characters) or, in a line of 1.1.21, D's change.
        const void *lastComma = ::memrchr(line.data(), ',', size_t(line.size()));
        const QByteArrayView tail =
            line.sliced(static_cast<const char *>(lastComma) - line.data() + 1).trimmed();
        const QByteArrayView client = tail.size() == 36 ? tail : QByteArrayView(fileClient);
        if (client != lastClient) {
            lastClient = client;
            lastAcknowledged = acknowledged.value(client.toByteArray(), 0);
        }
        if (sequence <= lastAcknowledged) {
            ++gone;
            return;
        }
        // A line without its line ending (the file's last, or a file of CRs) gets the file's.
        if (!raw.endsWith('\n')) {
            if (runStart)
                flush();
            pieces << line.toByteArray() + eol;
            keep(pieces.last());
            return;
        }
        if (runStart && raw.data() != runEnd)
            flush();
        if (!runStart)
            runStart = raw.data();
        runEnd = raw.data() + raw.size();
    });
    if (runStart)
        flush();
    const std::array<qint64, 4> was = CountsIn(read);
    const std::array<qint64, 4> now = CountsIn(content);
    // A save that changes no count and drops no event keeps the file's bytes.
    if (was == now && gone == 0)
        return content.toByteArray();
    // The rest of the file is small beside a long outbox: it is changed apart, and the outbox
    // is copied once, at the end.
    QByteArray result = profile::withoutSections(content, {"Outbox"});
    if (was != now) {
        OutboxEvent event{setting.sequence + 1, newId(), {}, setting.client};
        for (size_t n = 0; n < 4; ++n)
            event.change[n] = now[n] - was[n];
        setting.sequence = event.sequence;
        result = WithSharedSetting(result, setting);
        const auto [key, value] = eventLine(event, fileClient);
        pieces << key + '=' + value + eol;
        keep(pieces.last());
    }
    if (kept.isEmpty())
        return result;
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
        result += eol;
    result.reserve(result.size() + keptSize + 16);
    result.append("[Outbox]" + eol);
    for (const QByteArrayView piece : kept)
        result.append(piece);
    return result;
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

qint64 AnswersOf(const QList<OutboxEvent> &events) {
    qint64 answers = 0;
    for (const OutboxEvent &event : events) {
        for (const qint64 change : event.change)
            answers += std::abs(change);
    }
    return answers;
}

std::optional<QByteArray> WithEventsKeptApart(QByteArrayView content, const QSet<QString> &ids) {
    QList<OutboxEvent> outbox = ReadOutbox(content);
    QList<OutboxEvent> refused = ReadRefused(content);
    const qsizetype moved = outbox.removeIf([&](const OutboxEvent &event) {
        if (!ids.contains(event.id))
            return false;
        refused << event;
        return true;
    });
    if (moved == 0)
        return std::nullopt;
    return WithRefused(WithOutbox(content, outbox), refused);
}

std::array<qint64, 4> ChangeOf(const QList<OutboxEvent> &events) {
    std::array<qint64, 4> sum{};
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
    // Refused events move to their own section: a rare save, made on the parsed events.
    const std::optional<QByteArray> keptApart =
        answers.refused.isEmpty() ? std::nullopt : WithEventsKeptApart(content, answers.refused);
    return withEventAdded(read, keptApart ? QByteArrayView(*keptApart) : content, *after, answers,
                          newId);
}
