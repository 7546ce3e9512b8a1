#include "help_text.h"

#include <algorithm>

namespace {

bool isWide(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6);
}

// text cut into lines of at most width columns, each break after a blank (which goes) or
// between two characters of which one is wide.
QList<QString> wrapped(const QString &text, int width) {
    QList<QString> lines;
    QString line;
    int columns = 0;
    qsizetype lastBreak = -1;
    for (const QChar c : text) {
        const int w = isWide(c) ? 2 : 1;
        if (columns + w > width && !line.isEmpty()) {
            const qsizetype at = lastBreak > 0 ? lastBreak : line.size();
            lines << line.left(at).trimmed();
            line = line.mid(at).trimmed();
            columns = DisplayWidth(line);
            lastBreak = -1;
        }
        if (c == u' ' || isWide(c) || (!line.isEmpty() && isWide(line.back())))
            lastBreak = line.size();
        line += c;
        columns += w;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

} // namespace

int DisplayWidth(const QString &text) {
    int columns = 0;
    for (const QChar c : text)
        columns += isWide(c) ? 2 : 1;
    return columns;
}

QString HelpColumns(const QList<HelpEntry> &entries, int width) {
    int names = 0;
    for (const HelpEntry &entry : entries)
        names = std::max(names, DisplayWidth(entry.names));
    const int column = 2 + names + 2;
    QString text;
    for (const HelpEntry &entry : entries) {
        const QList<QString> lines = wrapped(entry.description, std::max(20, width - column));
        text += QStringLiteral("  ") + entry.names +
                QString(column - 2 - DisplayWidth(entry.names), u' ') + lines.value(0) + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += QString(column, u' ') + lines[i] + u'\n';
    }
    return text;
}
