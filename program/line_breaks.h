#pragma once

#include <QList>
#include <QString>

#include <functional>

// The one rule by which every text the program composes breaks into lines: the report's key
// line, the lines below the version line, the notice and --help. A line breaks
//   - after a blank (which goes), after the punctuation that ends a part (，。；：、！？ and
//     ）」 and their ASCII forms), or at a mark the text puts between two words of a run of
//     Chinese (U+200B, never shown);
//   - never before punctuation that closes (no line starts with ，。；：）」、), never after
//     punctuation that opens (no line ends with （「), never after a digit, nor at a blank after
//     one, nor before one but after a blank or a part's end (a number keeps its unit and its
//     measure word, and the word it follows: "164 个答案", "第2题");
//   - never inside brackets, unless no other place fits (the bracketed part, with what it
//     holds on to, is wider than the line).
// A run of Chinese never breaks elsewhere: a line with no place that fits stays whole (a label
// then wraps it as it can).
inline constexpr QChar WordMark = u'\u200b';

// How full the lines are: by the rule alone, or filled late, as --help's are: where the rule
// would end a line short (under three quarters of width) before a bracketed part, the line
// breaks inside the brackets instead, at a place the rule allows there, unless that would carry
// a stub (under a fifth of width) to the next line.
enum class Filling { Rule, Late };

// line (one line, no line break) broken into lines of at most width, as widthOf measures them;
// the marks are taken out.
QList<QString> BreakLine(const QString &line, int width,
                         const std::function<int(const QString &)> &widthOf,
                         Filling filling = Filling::Rule);
