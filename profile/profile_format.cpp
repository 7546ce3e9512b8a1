#include "profile_format.h"

namespace profile {
namespace {

constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";

// A bare key is a line that holds a name and no "=": it reads as no key, but a write of
// that name goes in its place.
enum class LineKind { Other, Section, Key, BareKey };

// One line of the file: its text runs from begin to end, its line ending from end to next.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    LineKind kind = LineKind::Other;
    QByteArrayView name;
    QByteArrayView value;
    // Where the name ends, and the stored value (its quotes included) in the content.
    qsizetype nameEnd = 0;
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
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
    if (line.end == line.begin)
        return;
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
    const auto offset = [&content](QByteArrayView part) { return part.data() - content.data(); };
    if (equals > 0) {
        line.kind = LineKind::Key;
        line.name = text.first(equals).trimmed();
        const QByteArrayView stored = text.sliced(equals + 1).trimmed();
        line.value = unquoted(stored);
        line.valueBegin = stored.isEmpty() ? offset(text) + text.size() : offset(stored);
        line.valueEnd = line.valueBegin + stored.size();
    } else if (equals < 0) {
        line.kind = LineKind::BareKey;
        line.name = text;
    }
    line.nameEnd = offset(line.name) + line.name.size();
}

// Walks the lines of a file one at a time, so a file of millions of lines costs no memory
// beyond its own bytes.
class LineCursor {
public:
    explicit LineCursor(QByteArrayView content)
        : content_(content)
        , pos_(content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0) {}

    // The next line, or false at the end of the file.
    bool next(Line &line) {
        if (pos_ >= content_.size())
            return false;
        line = Line{};
        line.begin = pos_;
        const qsizetype size = content_.size();
        const char *data = content_.data();
        while (pos_ < size && data[pos_] != '\n' && data[pos_] != '\r')
            ++pos_;
        line.end = pos_;
        if (pos_ < size && data[pos_] == '\r')
            ++pos_;
        if (pos_ < size && data[pos_] == '\n')
            ++pos_;
        line.next = pos_;
        classify(content_, line);
        return true;
    }

private:
    QByteArrayView content_;
    qsizetype pos_;
};

// The value as stored: quoted when blanks or quotes at its ends would otherwise be lost.
QByteArray storedValue(QByteArrayView value) {
    const bool needsQuotes = value.trimmed().size() != value.size() ||
                             (value.size() >= 2 && value.front() == '"' && value.back() == '"');
    if (needsQuotes)
        return '"' + value.toByteArray() + '"';
    return value.toByteArray();
}

QByteArray keyLine(QByteArrayView key, QByteArrayView value) {
    return key.toByteArray() + '=' + storedValue(value);
}

bool isSection(const Line &line, QByteArrayView section) {
    return line.kind == LineKind::Section && equalsIgnoringAsciiCase(line.name, section);
}

bool isKey(const Line &line, QByteArrayView key) {
    return line.kind == LineKind::Key && equalsIgnoringAsciiCase(line.name, key);
}

} // namespace

std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key) {
    LineCursor cursor(content);
    Line line;
    while (cursor.next(line) && !isSection(line, section)) {
    }
    if (!isSection(line, section))
        return std::nullopt;
    while (cursor.next(line) && line.kind != LineKind::Section) {
        if (isKey(line, key))
            return line.value.toByteArray();
    }
    return std::nullopt;
}

QList<QByteArray> sectionNames(QByteArrayView content) {
    QList<QByteArray> names;
    LineCursor cursor(content);
    Line line;
    while (cursor.next(line)) {
        if (line.kind == LineKind::Section)
            names << line.name.toByteArray().toUpper();
    }
    return names;
}

QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value) {
    QByteArrayView eol;
    bool inSection = false;
    bool sectionFound = false;
    std::optional<Line> lastOfSection;
    std::optional<Line> lastLine;
    std::optional<Line> bare;

    LineCursor cursor(content);
    Line line;
    while (cursor.next(line)) {
        if (eol.isNull() && line.next > line.end)
            eol = content.sliced(line.end, line.next - line.end);
        lastLine = line;
        if (line.kind == LineKind::Section) {
            if (inSection)
                break;
            if (isSection(line, section)) {
                inSection = sectionFound = true;
                lastOfSection = line;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (line.kind == LineKind::BareKey && !bare && equalsIgnoringAsciiCase(line.name, key))
            bare = line;
        if (line.kind != LineKind::Key)
            continue;
        // Only the value's bytes change: the key keeps its spelling and its blanks.
        if (isKey(line, key)) {
            QByteArray result = content.toByteArray();
            return result.replace(line.valueBegin, line.valueEnd - line.valueBegin,
                                  storedValue(value));
        }
        lastOfSection = line;
    }
    if (bare)
        return content.toByteArray().insert(bare->nameEnd, '=' + storedValue(value));
    // The rest of the file is looked at only for its first line ending.
    while (eol.isNull() && cursor.next(line)) {
        if (line.next > line.end)
            eol = content.sliced(line.end, line.next - line.end);
        lastLine = line;
    }
    if (eol.isNull())
        eol = "\n";

    QByteArray result = content.toByteArray();
    if (!sectionFound) {
        if (lastLine && lastLine->next == lastLine->end)
            result += eol.toByteArray();
        return result + '[' + section.toByteArray() + ']' + eol.toByteArray() +
               keyLine(key, value) + eol.toByteArray();
    }
    const Line &after = *lastOfSection;
    if (after.next == after.end)
        return result.insert(after.next, eol.toByteArray() + keyLine(key, value));
    return result.insert(after.next, keyLine(key, value) + eol.toByteArray());
}

} // namespace profile
