#pragma once

#include "report.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The tally as a table for a spreadsheet: a header row, one row per letter A to D with its
// count, its share as a decimal fraction ("0.25") and the report's percent text ("25.00%"),
// then the total, the mean and the note. Numbers always use "." as the decimal mark; with a
// total of 0 the shares are left empty.
// With an answer key, rows 正确答案 (the key) and 正确率 (as a fraction and a percentage; for an
// item of a test over its sheets, followed by 未作答 with their number) come
// before the note.
QList<QStringList> ResultTable(const ReportTexts &texts, const QString &note);

// A text that a spreadsheet would take for a formula (starting with =, +, -, @, a tab or a CR)
// with a leading "'", so that it is shown as the text it is; numbers stay as they are. And the
// text such a field was made from.
QString AsSpreadsheetText(const QString &field);
QString FromSpreadsheetText(const QString &field);

// rows as CSV by RFC 4180: fields as AsSpreadsheetText makes them, those holding a comma, a
// quote, a CR or an LF quoted, with their quotes doubled; records end in CR LF. UTF-8, with a
// byte-order mark when byteOrderMark is true (spreadsheet programs then read the Chinese text
// right).
QByteArray ToCsv(const QList<QStringList> &rows, bool byteOrderMark);

// rows tab-separated, one line each, for a paste into a spreadsheet; fields holding a tab, a
// quote or a line break are quoted as in CSV.
QString ToTabSeparated(const QList<QStringList> &rows);
