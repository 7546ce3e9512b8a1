/*
 * Reads and writes the answer sheets of a test as CSV. The header record is turned into a
 * SheetLayout, and every later row is read through that layout, so columns may stand in any order.
 * ParseAnswerSheets yields the rows, the byte range of each status field and what a cut-short last
 * record holds. WithStudentColumns and WithStatuses then edit the same bytes by position, so they
 * must be given the very content that was parsed.
 */
#include "test/answer_sheets.h"

#include "csv_records.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <charconv>

namespace {

const QByteArray byteOrderMark = "\xEF\xBB\xBF";
const QByteArray numberName = QStringLiteral("序号").toUtf8();
const QByteArray statusName = QStringLiteral("状态").toUtf8();
const QByteArray takenBackStatus = QStringLiteral("已撤销").toUtf8();
const QByteArray studentName = QStringLiteral("学号").toUtf8();
const QByteArray nameName = QStringLiteral("姓名").toUtf8();

using Kind = SheetLayout::Kind;

// Exactly one byte from A to D: a lower-case letter, or a letter with a space beside it, is no
// answer.
bool isAnswer(const QByteArray &field) {
    return field.size() == 1 && field[0] >= 'A' && field[0] <= 'D';
}

// The item (from 0) a header name "第N题" stands for; -1 for any other name.
int itemOfName(const QByteArray &name) {
    const QByteArray before = QStringLiteral("第").toUtf8();
    const QByteArray after = QStringLiteral("题").toUtf8();
    if (!name.startsWith(before) || !name.endsWith(after))
        return -1;
    const QByteArray digits = name.mid(before.size(), name.size() - before.size() - after.size());
    bool ok = false;
    const int item = digits.toInt(&ok);
    // Comparing with the number's own text refuses other spellings that toInt accepts: 007 parses
    // as 7 but is not "7". 第12题 gives item 11.
    return ok && item >= 1 && item <= MaxSheetItems && digits == QByteArray::number(item) ? item - 1
                                                                                          : -1;
}

// The layout a header record names; nothing when it is no header of a test.
std::optional<SheetLayout> layoutOf(const CsvRecord &header) {
    SheetLayout layout;
    int numbers = 0;
    int statuses = 0;
    bool hasStudent = false;
    bool hasName = false;
    QList<bool> seen(MaxSheetItems, false);
    int items = 0;
    for (const CsvField &field : header.fields) {
        const QByteArray name = field.value.trimmed();
        SheetLayout::Column column;
        if (name == numberName) {
            column.kind = Kind::Number;
            ++numbers;
        } else if (name == statusName) {
            column.kind = Kind::Status;
            // A second 状态 or 序号 makes the header invalid through these counters, while a second 学号
            // or 姓名 falls through and becomes an Other column.
            ++statuses;
        } else if (name == studentName && !hasStudent) {
            column.kind = Kind::Student;
            hasStudent = true;
        } else if (name == nameName && !hasName) {
            column.kind = Kind::Name;
            hasName = true;
        } else if (const int item = itemOfName(name); item >= 0) {
            if (seen[item])
                return std::nullopt;
            seen[item] = true;
            items = std::max(items, item + 1);
            column = {Kind::Item, item};
        }
        layout.columns << column;
    }
    // The items must run from 1 without a gap: 第1题 and 第3题 alone give items 3 with the middle one
    // unseen, and the header is refused. Code further down relies on this, and on there being
    // exactly one 序号 and one 状态.
    if (numbers != 1 || statuses != 1 || items == 0 || seen.mid(0, items).contains(false) ||
        header.malformed || !header.ended)
        return std::nullopt;
    return layout;
}

// The row of a record whole but for its line end; nothing when it is not one of layout.
std::optional<SheetRow> rowOf(const CsvRecord &record, const SheetLayout &layout, int items,
                              std::pair<qsizetype, qsizetype> *status) {
    // Whether the record ended is not looked at here, so a last record that lacks just its line
    // break still gives a row, which ParseAnswerSheets keeps as tornRow.
    if (record.malformed || record.fields.size() != layout.columns.size())
        return std::nullopt;
    SheetRow row;
    // Starts as all blanks, so an empty item field needs no step of its own and answers always has
    // one character per item.
    row.answers = QString(items, u' ');
    for (qsizetype n = 0; n < record.fields.size(); ++n) {
        const CsvField &field = record.fields[n];
        switch (layout.columns[n].kind) {
        case Kind::Number: {
            bool ok = false;
            row.number = field.value.toLongLong(&ok);
            // Numbers stay where every spreadsheet holds them exactly, and the next never wraps.
            if (!ok || row.number <= 0 || row.number > MaxSheetNumber ||
                field.value != QByteArray::number(row.number))
                return std::nullopt;
            break;
        }
        case Kind::Item:
            if (!field.value.isEmpty() && !isAnswer(field.value))
                return std::nullopt;
            if (!field.value.isEmpty())
                row.answers[layout.columns[n].item] = QChar(field.value[0]);
            break;
        case Kind::Status:
            if (!field.value.isEmpty() && field.value != takenBackStatus)
                return std::nullopt;
            // The field's place is handed out with its meaning, so that WithStatuses can later
            // replace these bytes alone.
            row.takenBack = !field.value.isEmpty();
            *status = {field.start, field.end};
            break;
        case Kind::Student:
            // Free text: unlike the number, the items and the status, the student's fields cannot
            // make a row be refused.
            row.student = QString::fromUtf8(field.value);
            break;
        case Kind::Name:
            row.name = QString::fromUtf8(field.value);
            break;
        case Kind::Other:
            break;
        }
    }
    return row;
}

// Where a layout's 序号 stands.
qsizetype numberColumn(const SheetLayout &layout) {
    // The distance from the first column is the index; a layout without a 序号 would give
    // columns.size(), but layoutOf lets none through.
    return std::find_if(
               layout.columns.begin(), layout.columns.end(),
               [](const SheetLayout::Column &column) { return column.kind == Kind::Number; }) -
           layout.columns.begin();
}

// The answers of a record cut short: its items' fields in order, as far as they go.
QString tornAnswers(const CsvRecord &record, const SheetLayout &layout, int items) {
    // Maps each item to its column, so the answers come out in item order even where the file's
    // columns do not. No -1 is left in a layout from layoutOf, which has every item.
    QList<qsizetype> columnOf(items, -1);
    for (qsizetype n = 0; n < layout.columns.size(); ++n) {
        if (layout.columns[n].kind == Kind::Item)
            columnOf[layout.columns[n].item] = n;
    }
    QString answers;
    for (const qsizetype column : columnOf) {
        // Stops at the first item the record does not reach, so a later answer never slides into
        // an earlier place. In the standard layout "5,A,,C" gives "A C".
        if (column >= record.fields.size())
            break;
        const QByteArray &field = record.fields[column].value;
        answers += isAnswer(field) ? QChar(field[0]) : QChar(u' ');
    }
    return answers;
}

} // namespace

// The order of columns here must match the names AnswerSheetsHeader writes, since
// AnswerSheetsContent puts rows of this layout under that header.
SheetLayout SheetLayout::Standard(int items) {
    SheetLayout layout;
    layout.columns << Column{Kind::Number, 0};
    for (int item = 0; item < items; ++item)
        layout.columns << Column{Kind::Item, item};
    layout.columns << Column{Kind::Status, 0};
    return layout;
}

bool SheetLayout::has(Kind kind) const {
    return std::any_of(columns.begin(), columns.end(),
                       [kind](const Column &column) { return column.kind == kind; });
}

QString AnswerSheetsPath(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("答卷.csv"));
}

QByteArray AnswerSheetsHeader(int items) {
    QStringList fields{QStringLiteral("序号")};
    for (int item = 1; item <= items; ++item)
        fields << QStringLiteral("第%1题").arg(item);
    fields << QStringLiteral("状态");
    return byteOrderMark + fields.join(u',').toUtf8() + '\n';
}

QString ExpectedHeaderText(int items) {
    // Up to two items the real header is shown, without the three bytes of its byte-order mark and
    // its line feed; with more, the middle is shortened.
    return items > 2 ? QStringLiteral("序号,第1题,…,第%1题,状态").arg(items)
                     : QString::fromUtf8(AnswerSheetsHeader(items).mid(3).chopped(1));
}

QByteArray AnswerSheetLine(const SheetRow &row) {
    // The number of item fields comes from the length of answers, so a row must hold a character
    // for every item of the file, blanks included.
    return AnswerSheetLine(row, SheetLayout::Standard(int(row.answers.size())));
}

QByteArray AnswerSheetLine(const SheetRow &row, const SheetLayout &layout) {
    QByteArray line;
    AppendAnswerSheetLine(line, row, layout);
    return line;
}

void AppendAnswerSheetLine(QByteArray &lines, const SheetRow &row, const SheetLayout &layout) {
    // Written through a pointer into room made first: a paste makes tens of thousands of lines
    // of hundreds of fields. A field is at most a number (20 bytes), a letter or 状态.
    const qsizetype start = lines.size();
    // Quoted before the room is worked out, because quoting can make a field longer than the text
    // it holds.
    const QByteArray student =
        row.student.isEmpty() ? QByteArray() : CsvFieldText(row.student.toUtf8());
    const QByteArray name = row.name.isEmpty() ? QByteArray() : CsvFieldText(row.name.toUtf8());
    // An upper bound: a comma and a letter for each column, then the number, status, student and
    // name once each. A layout with two columns of one of those kinds would outgrow it. Three
    // items in the standard layout give 5 * 2 + 24 + 9 + 1 = 44 bytes.
    const qsizetype room = layout.columns.size() * 2 + 24 + takenBackStatus.size() +
                           layout.lineEnd.size() + student.size() + name.size();
    // Capacity at least doubles when it runs out, so adding many lines to one array does not copy
    // it for each line.
    if (lines.capacity() < start + room)
        lines.reserve(std::max(start + room, lines.capacity() * 2));
    lines.resize(start + room);
    // Taken after the resize, which may move the bytes.
    char *out = lines.data() + start;
    for (qsizetype n = 0; n < layout.columns.size(); ++n) {
        if (n > 0)
            *out++ = ',';
        const SheetLayout::Column &column = layout.columns[n];
        switch (column.kind) {
        case Kind::Number:
            out = std::to_chars(out, out + 24, row.number).ptr;
            break;
        case Kind::Item:
            // A blank, or an item beyond the end of answers, leaves the field empty. Just the low
            // byte of the character is written, which is enough for the letters A to D.
            if (column.item < row.answers.size() && row.answers[column.item] != u' ')
                *out++ = char(row.answers[column.item].unicode());
            break;
        case Kind::Status:
            if (row.takenBack)
                out = std::copy(takenBackStatus.begin(), takenBackStatus.end(), out);
            break;
        case Kind::Student:
            out = std::copy(student.begin(), student.end(), out);
            break;
        case Kind::Name:
            out = std::copy(name.begin(), name.end(), out);
            break;
        case Kind::Other:
            break;
        }
    }
    out = std::copy(layout.lineEnd.begin(), layout.lineEnd.end(), out);
    // Cuts off the part of the room that was not needed.
    lines.truncate(out - lines.constData());
}

// Uses the standard order whatever the file's layout: number 7 with "A C" gives "7,A,,C". Read
// back under a standard header, this is a torn record with answers but no tornRow, as its status
// field is missing.
QByteArray KeptSheetLine(qint64 number, const QString &answers) {
    QStringList fields{QString::number(number)};
    for (const QChar answer : answers)
        fields << (answer == u' ' ? QString() : QString(answer));
    return fields.join(u',').toUtf8();
}

QByteArray AnswerSheetsContent(int items, const QList<SheetRow> &rows) {
    QByteArray content = AnswerSheetsHeader(items);
    for (const SheetRow &row : rows)
        content += AnswerSheetLine(row);
    return content;
}

ParsedAnswerSheets ParseAnswerSheets(const QByteArray &content, const SheetRowVisitor &eachRow) {
    const qsizetype start = content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    const std::optional<CsvRecord> header = ReadCsvRecord(content, start);
    const std::optional<SheetLayout> layout = header ? layoutOf(*header) : std::nullopt;
    if (!layout)
        return {std::nullopt, 1};
    AnswerSheets sheets;
    sheets.layout = *layout;
    for (const SheetLayout::Column &column : layout->columns)
        sheets.items = std::max(sheets.items, column.kind == Kind::Item ? column.item + 1 : 0);
    const qsizetype headerEnd = header->next;
    // The header alone decides the line end used for appended rows. Its last byte belongs to the
    // line break, so a carriage return can only stand just before it.
    if (headerEnd >= 2 && content[headerEnd - 2] == '\r')
        sheets.layout.lineEnd = "\r\n";
    qsizetype at = headerEnd;
    qsizetype line = 2;
    qint64 lastNumber = 0;
    for (; at < content.size(); ++line) {
        const std::optional<CsvRecord> record = ReadCsvRecord(content, at);
        std::pair<qsizetype, qsizetype> status;
        const std::optional<SheetRow> row = rowOf(*record, sheets.layout, sheets.items, &status);
        // Tested before the row is judged, so a cut-short last record is reported as torn and not
        // as a bad line.
        if (!record->ended) {
            sheets.torn = tornAnswers(*record, sheets.layout, sheets.items);
            sheets.tornLine = line;
            sheets.tornRow = row;
            break;
        }
        // Numbers must rise strictly, though gaps are allowed: 3 then 7 passes, 3 then 3 does not.
        if (!row || row->number <= lastNumber)
            return {std::nullopt, line};
        lastNumber = row->number;
        // A visitor may already have been given rows when a later line is refused, so its caller
        // must be ready to drop them. The sheets it sees hold no rows, so their lastNumber() is 0.
        if (eachRow) {
            eachRow(sheets, *row);
        } else {
            sheets.rows << *row;
            sheets.statusFields << status;
        }
        at = record->next;
    }
    // After a torn record, at still stands at that record's first byte, so the torn part is not
    // counted.
    sheets.wholeSize = at;
    return {sheets, 0};
}

SheetLayout SheetLayout::withStudents() const {
    SheetLayout layout = *this;
    qsizetype at = numberColumn(*this) + 1;
    // Moving at along puts 学号 before 姓名 when both are missing. WithStudentColumns goes through the
    // kinds in the same order, and the two must agree or rows would no longer fit their header.
    for (const Kind kind : {Kind::Student, Kind::Name}) {
        if (!has(kind))
            layout.columns.insert(at++, Column{kind, 0});
    }
    return layout;
}

std::optional<QByteArray> WithStudentColumns(const QByteArray &content,
                                             const AnswerSheets &parsed) {
    const SheetLayout &layout = parsed.layout;
    const qsizetype number = numberColumn(layout);
    // The text to insert after 序号, in the header and in each row. With both columns missing a row
    // gets two commas, so "5,A,B," becomes "5,,,A,B,". With neither missing both stay empty and
    // the content comes out unchanged.
    QByteArray names;
    QByteArray fields;
    for (const auto &[kind, name] :
         {std::pair{Kind::Student, studentName}, {Kind::Name, nameName}}) {
        if (!layout.has(kind)) {
            names += ',' + name;
            fields += ',';
        }
    }
    const qsizetype start = content.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    QByteArray changed = content.left(start);
    changed.reserve(content.size() + content.size() / 8 + 32);
    bool header = true;
    qsizetype at = start;
    // Runs over whole records only; what lies beyond wholeSize is added untouched at the end.
    for (std::optional<CsvRecord> record; at < parsed.wholeSize;) {
        record = ReadCsvRecord(content, at);
        if (record->malformed || record->fields.size() <= number)
            return std::nullopt;
        // Cutting at the field's end copies the bytes on both sides as they are, so quotes and
        // line breaks are not rewritten.
        const qsizetype after = record->fields[number].end;
        changed += content.mid(at, after - at);
        changed += header ? names : fields;
        changed += content.mid(after, record->next - after);
        header = false;
        at = record->next;
    }
    return changed + content.mid(at);
}

QByteArray WithStatuses(const QByteArray &content, const AnswerSheets &parsed,
                        const QList<SheetRow> &rows) {
    QByteArray changed = content;
    // Goes from the last row to the first, because a replacement changes the length and shifts
    // everything after it. With empty fields at 40 and 60, filling 40 first would move the other
    // to 69. Rows are matched by index, so parsed must come from a parse without a visitor, which
    // keeps rows and statusFields.
    for (qsizetype n = rows.size() - 1; n >= 0; --n) {
        // An unchanged status is skipped, so its field keeps the exact bytes it had, quotes
        // included.
        if (rows[n].takenBack == parsed.rows[n].takenBack)
            continue;
        const auto [first, end] = parsed.statusFields[n];
        changed.replace(first, end - first, rows[n].takenBack ? takenBackStatus : QByteArray());
    }
    return changed;
}
