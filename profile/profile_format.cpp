#include "profile_format.h"

#include <vector>

namespace profile {
namespace {

constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";

enum class LineKind { Other, Section, Key };

// One line of the file: its text runs from begin to end, its line ending from end to next.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    LineKind kind = LineKind::Other;
    QByteArrayView name;
    QByteArrayView value;
};

bool equalsIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

QByteArrayView unquoted(QByteArrayView value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.sliced(1, value.size() - 2);
    return value;
}

void classify(QByteArrayView content, Line &line) {
    const QByteArrayView text = content.sliced(line.begin, line.end - line.begin).trimmed();
    if (text.isEmpty() || text.front() == ';' || text.front() == '#')
        return;
    const qsizetype equals = text.indexOf('=');
    if (text.front() == '[') {
        const qsizetype close = text.indexOf(']');
        if (close > 0 && (equals < 0 || equals > close)) {
            line.kind = LineKind::Section;
            line.name = text.sliced(1, close - 1).trimmed();
            return;
        }
    }
    if (equals > 0) {
        line.kind = LineKind::Key;
        line.name = text.first(equals).trimmed();
        line.value = unquoted(text.sliced(equals + 1).trimmed());
    }
}

std::vector<Line> splitLines(QByteArrayView content) {
    std::vector<Line> lines;
    qsizetype pos = content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    while (pos < content.size()) {
        Line line;
        line.begin = pos;
        while (pos < content.size() && content[pos] != '\n' && content[pos] != '\r')
            ++pos;
        line.end = pos;
        if (pos < content.size() && content[pos] == '\r')
            ++pos;
        if (pos < content.size() && content[pos] == '\n' &&
            (pos == line.end || pos == line.end + 1))
            ++pos;
        line.next = pos;
        classify(content, line);
        lines.push_back(line);
    }
    return lines;
}

QByteArrayView lineEnding(const std::vector<Line> &lines, QByteArrayView content) {
    for (const Line &line : lines) {
        if (line.next > line.end)
            return content.sliced(line.end, line.next - line.end);
    }
    return "\n";
}

QByteArray keyLine(QByteArrayView key, QByteArrayView value) {
    const bool needsQuotes = value.trimmed().size() != value.size() ||
                             (value.size() >= 2 && value.front() == '"' && value.back() == '"');
    QByteArray text = key.toByteArray() + '=';
    if (needsQuotes)
        return text + '"' + value.toByteArray() + '"';
    return text + value.toByteArray();
}

// Index of the first section line named section, or -1.
qsizetype findSection(const std::vector<Line> &lines, QByteArrayView section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section && equalsIgnoringAsciiCase(lines[i].name, section))
            return qsizetype(i);
    }
    return -1;
}

} // namespace

std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key) {
    const std::vector<Line> lines = splitLines(content);
    const qsizetype start = findSection(lines, section);
    if (start < 0)
        return std::nullopt;
    for (size_t i = size_t(start) + 1; i < lines.size() && lines[i].kind != LineKind::Section;
         ++i) {
        if (lines[i].kind == LineKind::Key && equalsIgnoringAsciiCase(lines[i].name, key))
            return lines[i].value.toByteArray();
    }
    return std::nullopt;
}

QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value) {
    const std::vector<Line> lines = splitLines(content);
    const QByteArrayView eol = lineEnding(lines, content);
    QByteArray result = content.toByteArray();

    const qsizetype start = findSection(lines, section);
    if (start < 0) {
        if (!lines.empty() && lines.back().next == lines.back().end)
            result += eol.toByteArray();
        return result + '[' + section.toByteArray() + ']' + eol.toByteArray() +
               keyLine(key, value) + eol.toByteArray();
    }

    size_t last = size_t(start);
    for (size_t i = size_t(start) + 1; i < lines.size() && lines[i].kind != LineKind::Section;
         ++i) {
        if (lines[i].kind != LineKind::Key)
            continue;
        if (equalsIgnoringAsciiCase(lines[i].name, key))
            return result.replace(lines[i].begin, lines[i].end - lines[i].begin,
                                  keyLine(key, value));
        last = i;
    }
    const Line &after = lines[last];
    if (after.next == after.end)
        return result.insert(after.next, eol.toByteArray() + keyLine(key, value));
    return result.insert(after.next, keyLine(key, value) + eol.toByteArray());
}

} // namespace profile
