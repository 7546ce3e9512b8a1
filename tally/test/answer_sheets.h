#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// 答卷.csv: the sheets of a test keyed whole, one row each, in the folder of its item files.
// This program writes it in UTF-8 with a byte-order mark, so that spreadsheets read the Chinese
// header; the header is "序号,第1题,…,第N题,状态"; each row holds the sheet's number, one field
// per item (its letter, or empty for 未作答) and its 状态: empty, or "已撤销" once the sheet is
// taken back. Rows are only ever appended, each ending with its line break, so a row without
// one was cut short by a kill and was never recorded.
//
// It reads what a spreadsheet saves of it too: fields in quotes (RFC 4180), with or without the
// byte-order mark, lines ending in CR LF or LF, and columns of its own (备注, …) anywhere, the
// required ones in any order. Those columns take no part in the counts; rows this program
// appends leave them empty, in the file's own order and line end, and a take back changes
// nothing but a row's 状态 field, so every other byte stays as the spreadsheet wrote it.
// 学号 and 姓名 are read as the student a sheet belongs to (they count for nothing either):
// rows appended for a student of the class list fill them, and a file without them gets them,
// after 序号, when the first such row is appended.

inline constexpr int MaxSheetItems = 200;
// The largest sheet number a row may have: 2^53, the largest whole number a spreadsheet holds
// exactly.
inline constexpr qint64 MaxSheetNumber = qint64(1) << 53;

struct SheetRow {
    qint64 number = 0;
    // One character per item: its letter, or a space for 未作答.
    QString answers;
    bool takenBack = false;
    // The student of the sheet, as its 学号 and 姓名 say; empty for none.
    QString student = {};
    QString name = {};

    bool operator==(const SheetRow &) const = default;
};

// The columns of a 答卷.csv, as its header names them, and its line end.
struct SheetLayout {
    enum class Kind { Number, Item, Status, Student, Name, Other };
    struct Column {
        Kind kind = Kind::Other;
        // For Item, the item (from 0).
        int item = 0;

        bool operator==(const Column &) const = default;
    };
    QList<Column> columns;
    QByteArray lineEnd = "\n";

    // The layout this program writes for a test of items items.
    static SheetLayout Standard(int items);
    // Whether it has a column of kind.
    bool has(Kind kind) const;
    bool hasStudents() const { return has(Kind::Student) && has(Kind::Name); }
    // This layout with the columns 学号 and 姓名 it lacks after 序号, as WithStudentColumns
    // writes them.
    SheetLayout withStudents() const;
    bool operator==(const SheetLayout &) const = default;
};

// The path of 答卷.csv in folder.
QString AnswerSheetsPath(const QString &folder);

// The file's first line, for a test of items items, with the byte-order mark before it.
QByteArray AnswerSheetsHeader(int items);
// "序号,第1题,…,第N题,状态", the header a refusal names.
QString ExpectedHeaderText(int items);
// The line of row, with its line break, in layout (the standard one by default).
QByteArray AnswerSheetLine(const SheetRow &row);
QByteArray AnswerSheetLine(const SheetRow &row, const SheetLayout &layout);
// AnswerSheetLine(row, layout) added at the end of lines.
void AppendAnswerSheetLine(QByteArray &lines, const SheetRow &row, const SheetLayout &layout);
// A sheet's number and answers (a space for 未作答) as its line begins, without 状态 or line
// break: what the window of 1.1.21 kept at the end of 答卷.csv when it ended on a signal, a row
// cut short, whose answers an open gives back as the sheet in hand.
QByteArray KeptSheetLine(qint64 number, const QString &answers);
// The whole file: the header and the lines of rows.
QByteArray AnswerSheetsContent(int items, const QList<SheetRow> &rows);

struct AnswerSheets {
    int items = 0;
    SheetLayout layout;
    QList<SheetRow> rows;
    // Where each row's 状态 field stands in the file: [first, second).
    QList<std::pair<qsizetype, qsizetype>> statusFields;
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
    // Otherwise the first line (from 1; a line is a record, which quotes may spread over
    // several) that is not what the file holds: not the header, or not a row of its items
    // with a number above the row before.
    qsizetype badLine = 0;
};

// Each row of a 答卷.csv as it is read, with what the file's header says (its items and
// layout; no rows).
using SheetRowVisitor = std::function<void(const AnswerSheets &header, const SheetRow &row)>;
// With eachRow, each row goes to it and the result keeps none (nor their statusFields): one
// pass over a large file that holds no more than its bytes.
ParsedAnswerSheets ParseAnswerSheets(const QByteArray &content,
                                     const SheetRowVisitor &eachRow = {});

// content, which parsed is of, with the columns 学号 and 姓名 that it lacks after 序号 (empty in
// every whole row); every other byte as it was. Nothing when a record is not CSV.
std::optional<QByteArray> WithStudentColumns(const QByteArray &content, const AnswerSheets &parsed);

// content, which parsed is of, with the 状态 of each row as rows has it (rows: parsed's rows,
// in order, their 状态 changed); every other byte as it was.
QByteArray WithStatuses(const QByteArray &content, const AnswerSheets &parsed,
                        const QList<SheetRow> &rows);
