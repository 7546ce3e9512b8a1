#pragma once

#include <QList>
#include <QString>

// The columns a text takes in a terminal: an East Asian wide character (a Chinese character,
// a full-width form) takes two, every other character one.
int DisplayWidth(const QString &text);

// One line of the help's options or arguments: "--key <答案>" and what it does.
struct HelpEntry {
    QString names;
    QString description;
};

// The columns of the terminal standard output goes to; 80 when it goes elsewhere (a pipe, a
// file) or the terminal does not say; at least 40.
int TerminalColumns();

// The entries as the help lists them: each one's names indented by two, its description in a
// column that starts two columns after the widest names, both by display width, and broken to
// width columns by the composed texts' rule, filled late (see BreakLine), with the continuation
// lines in the same column. Each line ends with a line break.
QString HelpColumns(const QList<HelpEntry> &entries, int width = 80);
