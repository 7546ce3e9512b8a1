#include "test/answer_sheets.h"

#include <QDir>
#include <QStringList>

namespace {

const QByteArray byteOrderMark = "\xEF\xBB\xBF";

QString takenBackStatus() {
    return QStringLiteral("已撤销");
}

bool isAnswer(const QString &field) {
    return field.size() == 1 && field[0] >= u'A' && field[0] <= u'D';
}

// The row of a whole line; nothing when it is not one of items items.
std::optional<SheetRow> rowOf(const QString &line, int items) {
    const QStringList fields = line.split(u',');
    if (fields.size() != items + 2)
        return std::nullopt;
    SheetRow row;
    bool ok = false;
    row.number = fields.first().toLongLong(&ok);
    // Numbers stay where every spreadsheet holds them exactly, and the next one never wraps.
    if (!ok || row.number <= 0 || row.number > MaxSheetNumber ||
        fields.first() != QString::number(row.number))
        return std::nullopt;
    for (int item = 1; item <= items; ++item) {
        const QString &field = fields[item];
        if (!field.isEmpty() && !isAnswer(field))
            return std::nullopt;
        row.answers += field.isEmpty() ? QChar(u' ') : field[0];
    }
    const QString &status = fields.last();
    if (!status.isEmpty() && status != takenBackStatus())
        return std::nullopt;
    row.takenBack = !status.isEmpty();
    return row;
}

// The answers of a line cut short: its fields after the number, as far as they go.
QString tornAnswers(const QString &line, int items) {
    QStringList fields = line.split(u',');
    fields.removeFirst();
    QString answers;
    for (const QString &field : fields.mid(0, items))
        answers += isAnswer(field) ? field[0] : QChar(u' ');
    return answers;
}

} // namespace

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

QByteArray AnswerSheetLine(const SheetRow &row) {
    return KeptSheetLine(row.number, row.answers) + ',' +
           (row.takenBack ? takenBackStatus() : QString()).toUtf8() + '\n';
}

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

ParsedAnswerSheets ParseAnswerSheets(const QByteArray &content) {
    const QByteArray text = content.startsWith(byteOrderMark) ? content.mid(3) : content;
    const qsizetype headerEnd = text.indexOf('\n');
    if (headerEnd < 0)
        return {std::nullopt, 1};
    AnswerSheets sheets;
    const QString header = QString::fromUtf8(text.left(headerEnd)).remove(u'\r');
    const QStringList names = header.split(u',');
    sheets.items = int(names.size()) - 2;
    if (sheets.items < 1 || sheets.items > MaxSheetItems ||
        header.toUtf8() + '\n' != AnswerSheetsHeader(sheets.items).mid(3))
        return {std::nullopt, 1};
    qsizetype start = headerEnd + 1;
    qsizetype line = 2;
    for (; start < text.size(); ++line) {
        const qsizetype end = text.indexOf('\n', start);
        const QString row = QString::fromUtf8(text.mid(start, end < 0 ? -1 : end - start));
        if (end < 0) {
            sheets.torn = tornAnswers(row, sheets.items);
            sheets.tornLine = line;
            sheets.tornRow = rowOf(QString(row).remove(u'\r'), sheets.items);
            break;
        }
        const std::optional<SheetRow> parsed = rowOf(QString(row).remove(u'\r'), sheets.items);
        if (!parsed || parsed->number <= sheets.lastNumber())
            return {std::nullopt, line};
        sheets.rows << *parsed;
        start = end + 1;
    }
    sheets.wholeSize = start + (content.size() - text.size());
    return {sheets, 0};
}
