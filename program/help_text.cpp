/*
 * Measures text in terminal columns and lays out the two-column list of --help from that measure.
 * HelpColumns sizes the names' column with DisplayWidth and hands the same function to BreakLine,
 * so padding and wrapping agree on mixed Chinese and ASCII text.
 */
#include "help_text.h"

#include "line_breaks.h"

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool isWide(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6);
}

} // namespace

int DisplayWidth(const QString &text) {
    int columns = 0;
    for (const QChar c : text)
        columns += isWide(c) ? 2 : 1;
    return columns;
}

int TerminalColumns() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) != 1 || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
        size.ws_col == 0)
        return 80;
    return std::max<int>(40, size.ws_col);
}

QString HelpColumns(const QList<HelpEntry> &entries, int width) {
    int names = 0;
    for (const HelpEntry &entry : entries)
        names = std::max(names, DisplayWidth(entry.names));
    // An indent of two and a gap of two: widest names of 16 columns start the descriptions after
    // column 20, which leaves them 60 of 80. Room never drops below 20, so long names may push
    // lines past width.
    const int column = 2 + names + 2;
    QString text;
    for (const HelpEntry &entry : entries) {
        const QList<QString> lines =
            BreakLine(entry.description, std::max(20, width - column), DisplayWidth, Filling::Late);
        text += QStringLiteral("  ") + entry.names +
                QString(column - 2 - DisplayWidth(entry.names), u' ') + lines.value(0) + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += QString(column, u' ') + lines[i] + u'\n';
    }
    return text;
}
