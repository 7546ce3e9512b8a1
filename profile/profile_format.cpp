#include "profile_format.h"

#include <algorithm>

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
        , first_(content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0)
        , pos_(first_) {}

    // The next section line, passing over the lines between at the speed of a byte search,
    // or false at the end of the file.
    bool nextSection(Line &line) {
        for (;;) {
            const qsizetype bracket = content_.indexOf('[', pos_);
            if (bracket < 0) {
                pos_ = content_.size();
                return false;
            }
            qsizetype start = bracket;
            while (start > first_ && isBlank(content_[start - 1]))
                --start;
            if (start > first_ && content_[start - 1] != '\n' && content_[start - 1] != '\r') {
                pos_ = bracket + 1;
                continue;
            }
            pos_ = start;
            next(line);
            if (line.kind == LineKind::Section)
                return true;
        }
    }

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
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

    QByteArrayView content_;
    qsizetype first_;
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

// Moves the cursor past the first section line named section, into line; false when the file
// has none.
bool seekSection(LineCursor &cursor, QByteArrayView section, Line &line) {
    while (cursor.nextSection(line)) {
        if (isSection(line, section))
            return true;
    }
    return false;
}

// content with the removed bytes at at replaced by insertion, copied once: a tally file may
// carry megabytes after the line that changes.
QByteArray spliced(QByteArrayView content, qsizetype at, qsizetype removed,
                   QByteArrayView insertion) {
    QByteArray result;
    result.reserve(content.size() - removed + insertion.size());
    result.append(content.first(at));
    result.append(insertion);
    result.append(content.sliced(at + removed));
    return result;
}

} // namespace

QByteArray firstLineEnding(QByteArrayView content) {
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == '\n')
            return "\n";
        if (content[i] == '\r')
            return i + 1 < content.size() && content[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\n";
}

std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key) {
    LineCursor cursor(content);
    Line line;
    if (!seekSection(cursor, section, line))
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
    while (cursor.nextSection(line))
        names << line.name.toByteArray().toUpper();
    return names;
}

QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value) {
    const QByteArray eol = firstLineEnding(content);
    LineCursor cursor(content);
    Line line;
    if (!seekSection(cursor, section, line)) {
        QByteArray result = content.toByteArray();
        const qsizetype first = content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
        if (content.size() > first && content.back() != '\n' && content.back() != '\r')
            result += eol;
        return result + '[' + section.toByteArray() + ']' + eol + keyLine(key, value) + eol;
    }

    Line lastOfSection = line;
    std::optional<Line> bare;
    while (cursor.next(line) && line.kind != LineKind::Section) {
        if (line.kind == LineKind::BareKey && !bare && equalsIgnoringAsciiCase(line.name, key))
            bare = line;
        if (line.kind != LineKind::Key)
            continue;
        // Only the value's bytes change: the key keeps its spelling and its blanks.
        if (isKey(line, key))
            return spliced(content, line.valueBegin, line.valueEnd - line.valueBegin,
                           storedValue(value));
        lastOfSection = line;
    }
    if (bare)
        return spliced(content, bare->nameEnd, 0, '=' + storedValue(value));
    if (lastOfSection.next == lastOfSection.end)
        return spliced(content, lastOfSection.next, 0, eol + keyLine(key, value));
    return spliced(content, lastOfSection.next, 0, keyLine(key, value) + eol);
}

QByteArray sectionText(QByteArrayView content, QByteArrayView section) {
    LineCursor cursor(content);
    Line line;
    if (!seekSection(cursor, section, line))
        return QByteArray();
    const qsizetype begin = line.begin;
    // The section ends where the next one begins, found at the speed of a byte search.
    const qsizetype end = cursor.nextSection(line) ? line.begin : content.size();
    QByteArray text = content.sliced(begin, end - begin).toByteArray();
    // The last line of a file may have no line ending; the text always has one.
    if (!text.endsWith('\n') && !text.endsWith('\r'))
        text += '\n';
    return text;
}

QByteArray withoutSections(QByteArrayView content, const QList<QByteArrayView> &sections) {
    const auto named = [&](const Line &line) {
        return std::any_of(sections.begin(), sections.end(),
                           [&](QByteArrayView section) { return isSection(line, section); });
    };
    QByteArray result;
    LineCursor cursor(content);
    Line line;
    // What stays: from keep up to each section named, then from the next section on.
    qsizetype keep = 0;
    bool dropping = false;
    while (cursor.nextSection(line)) {
        if (dropping)
            keep = line.begin;
        dropping = named(line);
        if (dropping)
            result.append(content.sliced(keep, line.begin - keep));
    }
    if (!dropping)
        result.append(content.sliced(keep));
    return result;
}

QByteArray withoutSection(QByteArrayView content, QByteArrayView section) {
    return withoutSections(content, {section});
}

QByteArray withSection(QByteArrayView content, QByteArrayView section,
                       const QList<std::pair<QByteArray, QByteArray>> &entries) {
    QByteArray result = withoutSection(content, section);
    if (entries.isEmpty())
        return result;
    const QByteArray eol = firstLineEnding(content);
    const qsizetype first = result.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    if (result.size() > first && result.back() != '\n' && result.back() != '\r')
        result += eol;
    result += '[' + section.toByteArray() + ']' + eol;
    for (const auto &[key, value] : entries)
        result += keyLine(key, value) + eol;
    return result;
}

} // namespace profile
