/*
 * Turns the bytes of a class list into students, or into the first line that refuses it. The text
 * is brought to UTF-8, the header fixes the two column positions, and each record starts where the
 * one before ended. A refusal returns a fresh result, so no students come with it.
 */
#include "test/class_list.h"

#include "csv_records.h"

#include <QDir>
#include <QHash>

namespace {

// The status stays Read because the file itself was readable; badLine above 0 is what makes
// refused() true.
ClassListRead refusedAt(qsizetype line, const QString &problem) {
    ClassListRead read;
    read.status = TallyRead::Status::Read;
    read.badLine = line;
    read.problem = problem;
    return read;
}

} // namespace

QString ClassListPath(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("名单.csv"));
}

ClassListRead ParseClassList(const QByteArray &content) {
    const std::optional<QByteArray> text = CsvTextAsUtf8(content);
    if (!text)
        return refusedAt(1, QStringLiteral("不是 UTF-8 或 GB18030 编码的文本"));
    const std::optional<CsvRecord> header = ReadCsvRecord(*text, 0);
    qsizetype idColumn = -1;
    qsizetype nameColumn = -1;
    for (qsizetype n = 0; header && n < header->fields.size(); ++n) {
        const QString name = QString::fromUtf8(header->fields[n].value).trimmed();
        // The first column of each name wins; a second 学号 is passed over like any other column.
        if (name == QStringLiteral("学号") && idColumn < 0)
            idColumn = n;
        else if (name == QStringLiteral("姓名") && nameColumn < 0)
            nameColumn = n;
    }
    if (!header || header->malformed || idColumn < 0 || nameColumn < 0)
        return refusedAt(1, QStringLiteral("表头应有 学号 和 姓名 两列"));
    ClassListRead read;
    read.status = TallyRead::Status::Read;
    QHash<QString, qsizetype> lineOf;
    qsizetype line = 2;
    for (qsizetype at = header->next; at < text->size(); ++line) {
        const std::optional<CsvRecord> record = ReadCsvRecord(*text, at);
        at = record->next;
        if (record->malformed)
            return refusedAt(line, QStringLiteral("引号不成对，不是表格的一行"));
        if (IsBlankRecord(*record))
            continue;
        // A row too short for the column gives an empty text, so a missing name is accepted while
        // a missing 学号 is refused below.
        const auto field = [&record](qsizetype column) {
            return column < record->fields.size()
                       ? QString::fromUtf8(record->fields[column].value).trimmed()
                       : QString();
        };
        const Student student{field(idColumn), field(nameColumn)};
        if (student.id.isEmpty())
            return refusedAt(line, QStringLiteral("学号为空"));
        if (const auto seen = lineOf.constFind(student.id); seen != lineOf.cend())
            return refusedAt(line,
                             QStringLiteral("学号 %1 与第 %2 行重复").arg(student.id).arg(*seen));
        lineOf.insert(student.id, line);
        read.students << student;
    }
    return read;
}

ClassListRead ReadClassList(const QString &path) {
    return ReadCsvFile(path, MaxClassListSize, &ParseClassList);
}

QString ClassListProblemText(const ClassListRead &read, const QString &shownPath) {
    return QStringLiteral("%1 第 %2 行：%3").arg(shownPath).arg(read.badLine).arg(read.problem);
}
