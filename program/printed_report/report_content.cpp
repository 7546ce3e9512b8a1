/*
 * Fills a ReportContent, the texts and figures of a printed report, from the tables behind the CSV
 * reports. ContentOfTest reads the score tables first and needs their item count to ask for the
 * item table; ContentOfFiles reads each tally file and passes the reports to ContentOfReports.
 * Both ways meet in ItemsOfTable. Columns are found by their Chinese headings, so a heading
 * changed in the tables leaves empty cells here, not an error.
 */
#include "printed_report/report_content.h"

#include "csv_records.h"
#include "file_report.h"
#include "key_list.h"
#include "sheet_report.h"
#include "status_text.h"
#include "test/whole_sheets.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The cells of CSV text, a list per record.
QList<QStringList> cellsOf(const QByteArray &csv) {
    QList<QStringList> rows;
    qsizetype at = 0;
    while (const std::optional<CsvRecord> record = ReadCsvRecord(csv, at)) {
        QStringList row;
        for (const CsvField &field : record->fields)
            row << QString::fromUtf8(field.value);
        rows << row;
        at = record->next;
    }
    return rows;
}

QString dateText() {
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
}

// The class list of the scores' table: 序号, 学号, 姓名, 得分, 得分率, 名次 with students (a line
// per student, 缺考 too), else the sheet's number and its figures.
void addStudents(ReportContent &content, const QList<QStringList> &scores) {
    if (scores.isEmpty())
        return;
    const QStringList &header = scores.first();
    const bool named = header.contains(QStringLiteral("学号"));
    const QStringList wanted =
        named ? QStringList{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("得分"),
                            QStringLiteral("得分率"), QStringLiteral("名次")}
              : QStringList{QStringLiteral("序号"), QStringLiteral("得分"),
                            QStringLiteral("得分率"), QStringLiteral("名次")};
    // With students, 序号 is the line's own number, counted from 1. Without them, the table's 序号
    // column is kept and only headed 答卷序号, which is why mid(1) drops the old heading.
    content.studentsHeader = named ? QStringList{QStringLiteral("序号")} + wanted
                                   : QStringList{QStringLiteral("答卷序号")} + wanted.mid(1);
    for (qsizetype line = 1; line < scores.size(); ++line) {
        QStringList row;
        if (named)
            row << QString::number(line);
        // A heading the table lacks has index -1, for which value() gives an empty text, so each
        // row keeps as many cells as studentsHeader.
        for (const QString &column : wanted)
            row << scores[line].value(header.indexOf(column));
        content.students << row;
    }
}

} // namespace

QStringList ItemTableHeader() {
    return {QStringLiteral("题号"),
            QStringLiteral("正确答案"),
            QStringLiteral("A"),
            QStringLiteral("B"),
            QStringLiteral("C"),
            QStringLiteral("D"),
            QStringLiteral("未作答"),
            QStringLiteral("正确率"),
            QStringLiteral("区分度"),
            QStringLiteral("题总相关"),
            QStringLiteral("删除该题后信度"),
            QStringLiteral("提示")};
}

QList<ReportItem> ItemsOfTable(const QList<QStringList> &table, const QStringList &names) {
    QList<ReportItem> items;
    if (table.size() < 2)
        return items;
    const QStringList &header = table.first();
    const auto column = [&header](const QString &name) { return header.indexOf(name); };
    const QStringList letters{"A", "B", "C", "D"};
    // The first row is the header and the last is 合计, so both are passed over: a table of 12 rows
    // gives the items of rows 1 to 10, named by names[0] to names[9]. A name that is missing stays
    // empty.
    for (qsizetype line = 1; line + 1 < table.size(); ++line) {
        const QStringList &row = table[line];
        const auto cell = [&](const QString &name) { return row.value(column(name)); };
        ReportItem item;
        item.name = names.value(line - 1);
        item.key = cell(QStringLiteral("正确答案"));
        for (int option = 0; option < 4; ++option) {
            item.counts[option] = cell(letters[option]);
            item.shares[option] = cell(letters[option] + QStringLiteral(" 比例"));
            // A key can hold several letters: "AC" marks options 0 and 2.
            item.keyed[option] = item.key.contains(letters[option]);
        }
        item.unanswered = cell(QStringLiteral("未作答"));
        item.difficulty = cell(QStringLiteral("正确率"));
        item.discrimination = cell(QStringLiteral("区分度"));
        item.itemRest = cell(QStringLiteral("题总相关"));
        item.reliabilityWithout = cell(QStringLiteral("删除该题后信度"));
        item.flags = cell(QStringLiteral("提示"));
        // Not every table need have the group columns; the heading of the upper group's size
        // stands for the whole set.
        if (column(QStringLiteral("高分组人数")) >= 0) {
            ReportItem::Groups groups;
            groups.upper = cell(QStringLiteral("高分组人数")).toLongLong();
            groups.lower = cell(QStringLiteral("低分组人数")).toLongLong();
            for (int option = 0; option < 4; ++option) {
                groups.upperCounts[option] =
                    cell(QStringLiteral("高分组 ") + letters[option]).toLongLong();
                groups.lowerCounts[option] =
                    cell(QStringLiteral("低分组 ") + letters[option]).toLongLong();
            }
            // Empty cells read as 0, so a row whose two sizes are both 0 counts as having no
            // groups, and item.groups stays unset.
            if (groups.upper > 0 || groups.lower > 0)
                item.groups = groups;
        }
        items << item;
    }
    return items;
}

std::variant<ReportContent, QString> ContentOfTest(const QString &folder) {
    const TestScoreTables scores = ScoreTablesOfTest(folder);
    // The score tables' error text becomes the reason shown, and the item table is not asked for.
    if (scores.scores.status != 0)
        return QString::fromUtf8(scores.scores.err).trimmed();
    ReportContent content;
    content.test = true;
    // The path is made absolute first, since the last part of a relative one such as "." is no
    // folder name.
    content.title = QFileInfo(QFileInfo(folder).absoluteFilePath()).fileName();
    const QList<QStringList> table = TestItemsTable(folder, scores.items);
    QStringList names;
    for (int item = 1; item <= scores.items; ++item)
        names << QStringLiteral("第%1题").arg(item);
    content.items = ItemsOfTable(table, names);
    QStringList keys;
    for (const ReportItem &item : content.items)
        keys << item.key;
    content.summary = SummaryOf(scores.bands);
    // A single keyed item is enough to print the key list, which gets one entry per item, empty
    // ones included.
    const bool keyed =
        std::any_of(keys.begin(), keys.end(), [](const QString &key) { return !key.isEmpty(); });
    content.header = QStringLiteral("%1 · %2 张答卷 · %3 道题 · %4")
                         .arg(dateText())
                         .arg(content.summary ? content.summary->sheets : 0)
                         .arg(scores.items)
                         .arg(keyed ? QStringLiteral("正确答案 %1").arg(KeyListText(keys))
                                    : QStringLiteral("未设置正确答案"));
    // Reliability belongs to the whole test, so it is taken from the 合计 row, the one ItemsOfTable
    // leaves out.
    const QString reliability =
        table.last().value(table.first().indexOf(QStringLiteral("信度（KR-20）")));
    content.reliability = reliability.isEmpty() ? QStringLiteral("—") : reliability;
    // An empty or non-numeric cell fails to convert; then, or without a summary, there is no
    // deviation and reliability to work from, and the standard error is printed as a dash.
    bool isNumber = false;
    const double kr20 = reliability.toDouble(&isNumber);
    const std::optional<double> error = isNumber && content.summary
                                            ? MeasurementError(content.summary->deviation, kr20)
                                            : std::nullopt;
    content.measurementError = error ? QString::number(*error, 'f', 2) : QStringLiteral("—");
    content.distribution = scores.bands;
    addStudents(content, cellsOf(scores.scores.out));
    return content;
}

std::variant<ReportContent, QString> ContentOfFiles(const QStringList &paths) {
    QList<FileReport> reports;
    // Stops at the first file that cannot be read, so a report covers all the files asked for or
    // none.
    for (const QString &path : paths) {
        reports << ReportOfFile(path);
        if (!reports.last().texts)
            return QStringLiteral("无法读取统计文件 %1：%2")
                .arg(QDir::toNativeSeparators(path), DescribeStatus(reports.last().status));
    }
    return ContentOfReports(reports);
}

ReportContent ContentOfReports(const QList<FileReport> &reports) {
    QStringList names;
    for (const FileReport &report : reports)
        names << QFileInfo(report.path).fileName();
    ReportContent content;
    content.title = QStringLiteral("手工统计");
    content.header = QStringLiteral("%1 · %2 个统计文件").arg(dateText()).arg(reports.size());
    // Names and table rows are paired by position alone: ItemsTableOf has to give one row per
    // report, in the order of reports, or figures would stand under another file's name.
    content.items = ItemsOfTable(ItemsTableOf(reports), names);
    // Set only for tally files; the test's fields, such as summary and students, keep their empty
    // defaults here.
    content.needsSheets =
        QStringLiteral("这些统计只有各选项的人数，没有每人的答卷：得分、分数分布、"
                       "信度、题总相关和名单需要整卷录入的答卷。");
    return content;
}
