#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// 答卷.csv: the sheets of a test keyed whole, one row each, in the folder of its item files.
// UTF-8 with a byte-order mark, so that spreadsheets read the Chinese header; the header is
// "序号,第1题,…,第N题,状态"; each row holds the sheet's number, one field per item (its letter,
// or empty for 未作答) and its 状态: empty, or "已撤销" once the sheet is taken back. Rows are
// only ever appended, each ending with its line break, so a row without one was cut short by
// a kill and was never recorded.

inline constexpr int MaxSheetItems = 200;
// The largest sheet number a row may have: 2^53, the largest whole number a spreadsheet holds
// exactly.
inline constexpr qint64 MaxSheetNumber = qint64(1) << 53;

struct SheetRow {
    qint64 number = 0;
    // One character per item: its letter, or a space for 未作答.
    QString answers;
    bool takenBack = false;

    bool operator==(const SheetRow &) const = default;
};

// The path of 答卷.csv in folder.
QString AnswerSheetsPath(const QString &folder);

// The file's first line, for a test of items items, with the byte-order mark before it.
QByteArray AnswerSheetsHeader(int items);
// The line of row, with its line break.
QByteArray AnswerSheetLine(const SheetRow &row);
// A sheet's number and answers (a space for 未作答) as its line begins, without 状态 or line
// break: what the window of 1.1.21 kept at the end of 答卷.csv when it ended on a signal, a row
// cut short, whose answers an open gives back as the sheet in hand.
QByteArray KeptSheetLine(qint64 number, const QString &answers);
// The whole file: the header and the lines of rows.
QByteArray AnswerSheetsContent(int items, const QList<SheetRow> &rows);

struct AnswerSheets {
    int items = 0;
    QList<SheetRow> rows;
    // The bytes up to the end of the last whole line.
    qint64 wholeSize = 0;
    // The answers of a last line without its line break, as far as it goes: the sheet that
    // was in hand when the append was cut short. Its line (from 1), and the row it is when it
    // is whole but for its line break (every field, 状态 too).
    std::optional<QString> torn;
    qsizetype tornLine = 0;
    std::optional<SheetRow> tornRow;

    qint64 lastNumber() const { return rows.isEmpty() ? 0 : rows.last().number; }
};

struct ParsedAnswerSheets {
    std::optional<AnswerSheets> sheets;
    // Otherwise the first line (from 1) that is not what the file holds: not the header, or
    // not a row of its items with a number above the row before.
    qsizetype badLine = 0;
};

// The file's content read; lines may end in CR LF, as a spreadsheet saves them.
ParsedAnswerSheets ParseAnswerSheets(const QByteArray &content);
