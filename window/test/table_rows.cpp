/*
 * Turns a test's item summary and its scores CSV into a TableRows each: a header, a line of text
 * to go above, the rows, and a tinted flag for each row. Both functions find columns by name
 * through picked, so the order of the source's columns does not matter; tinted and rows grow
 * together and must stay index for index.
 */
#include "test/table_rows.h"

#include "csv_records.h"
#include "printed_report/report_content.h"

namespace {

// The fields of row under the names of columns, as header names them ("" for one it lacks).
QStringList picked(const QStringList &row, const QStringList &header, const QStringList &columns) {
    QStringList fields;
    for (const QString &column : columns) {
        const qsizetype at = header.indexOf(column);
        // value() also gives "" when the row is shorter than the header.
        fields << (at >= 0 ? row.value(at) : QString());
    }
    return fields;
}

} // namespace

TableRows ItemsRowsOf(const QList<QStringList> &summary) {
    TableRows view;
    view.header = ItemTableHeader();
    const QStringList header = summary.value(0);
    // A lone header is not taken for the total; kr20 then stays empty and shows as —.
    const QStringList total = summary.size() > 1 ? summary.last() : QStringList();
    const QString kr20 = total.value(header.indexOf(QStringLiteral("信度（KR-20）")));
    view.above =
        QStringLiteral("信度（KR-20）：%1").arg(kr20.isEmpty() ? QStringLiteral("—") : kr20);
    // The rows between the header and 合计, one per item in order.
    for (qsizetype item = 1; item + 1 < summary.size(); ++item) {
        QStringList row = picked(summary[item], header, view.header);
        // The first column holds the item's position, whatever picked found for it.
        row[0] = QString::number(item);
        // An item is tinted when its last column has text.
        view.tinted << !row.last().isEmpty();
        view.rows << row;
    }
    return view;
}

TableRows ScoresRowsOf(const QByteArray &scoresCsv) {
    TableRows view;
    QStringList header;
    qsizetype at = 0;
    qsizetype absent = 0;
    QString fullMarks = QStringLiteral("—");
    while (const std::optional<CsvRecord> record = ReadCsvRecord(scoresCsv, at)) {
        QStringList fields;
        for (const CsvField &field : record->fields)
            fields << QString::fromUtf8(field.value);
        // Must come before the header's continue, or the header would be read again as a row.
        at = record->next;
        if (header.isEmpty()) {
            header = fields;
            // With a class list, each sheet's student after its number.
            view.header = QStringList{QStringLiteral("序号")};
            if (header.contains(QStringLiteral("学号")))
                view.header << QStringLiteral("学号") << QStringLiteral("姓名");
            view.header << QStringLiteral("得分") << QStringLiteral("正确")
                        << QStringLiteral("错误") << QStringLiteral("未作答")
                        << QStringLiteral("满分") << QStringLiteral("得分率")
                        << QStringLiteral("名次");
            continue;
        }
        view.rows << picked(fields, header, view.header);
        // A listed student without a sheet: tinted, counted apart.
        const bool missing =
            fields.value(header.indexOf(QStringLiteral("得分"))) == QStringLiteral("缺考");
        view.tinted << missing;
        absent += missing ? 1 : 0;
        // 缺考 rows are passed over, so 满分 comes from the last row with a sheet, or stays — without
        // one.
        if (!missing)
            fullMarks = fields.value(header.indexOf(QStringLiteral("满分")));
    }
    // Three rows with one 缺考 count as 2 张答卷.
    view.above = QStringLiteral("%1 张答卷，满分 %2").arg(view.rows.size() - absent).arg(fullMarks);
    if (absent > 0)
        view.above += QStringLiteral("，缺考 %1 人").arg(absent);
    return view;
}
