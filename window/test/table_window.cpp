/*
 * Turns report and score data into display rows, and shows such rows in a sortable window of their
 * own. The two builder functions find their source columns by header name and return the line
 * above, the header, the rows and the tints, which are the four things setRows takes. Since the
 * operator can sort the table, the first cell of a row carries the index the row had in that list.
 * A double click reads that index back, so what is emitted does not depend on the order on screen.
 */
#include "test/table_window.h"

#include "printed_report/report_content.h"
#include "test/csv_records.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A tint for rows to look at again: light enough for the text to read in it.
const QColor lookAgainTint(255, 240, 200);

// A cell of text, sorted as a number where it is one.
QTableWidgetItem *cellOf(const QString &text) {
    // A number is stored as a double, so 9 sorts before 10; as text "10" would come first. Its
    // spelling is not kept: "0.50" becomes the value 0.5. Empty text, "—" and "85%" do not convert
    // and stay text.
    auto *cell = new QTableWidgetItem;
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        cell->setData(Qt::DisplayRole, value);
    else
        cell->setText(text);
    // Without the editable flag a double click cannot open an editor and is left to choose the
    // row.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

// The fields of row under the names of columns, as header names them ("" for one it lacks).
QStringList picked(const QStringList &row, const QStringList &header, const QStringList &columns) {
    // The result has one field per column asked for, even when row is shorter than header, so a
    // caller may index it by the position in columns.
    QStringList fields;
    for (const QString &column : columns) {
        const qsizetype at = header.indexOf(column);
        fields << (at >= 0 ? row.value(at) : QString());
    }
    return fields;
}

} // namespace

TableWindow::TableWindow(QWidget *testWindow, const QString &title)
    : QWidget(testWindow, Qt::Window) {
    setWindowTitle(title);
    // Showing the window leaves the keyboard focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    above_ = new QLabel(this);
    table_ = new QTableWidget(this);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAccessibleName(title + QStringLiteral("表"));
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(above_);
    layout->addWidget(table_);
    // The row given here is the one on screen, after sorting; column 0's UserRole holds the index
    // from setRows. Every row therefore needs an item in column 0.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        emit rowChosen(table_->item(row, 0)->data(Qt::UserRole).toInt());
    });
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    resize(900, 480);
}

void TableWindow::setRows(const QString &above, const QStringList &header,
                          const QList<QStringList> &rows, const QList<bool> &tinted) {
    above_->setText(above);
    // With sorting on, setting an item in the sorted column could move the row at once, and the
    // rest of its cells would land in other rows.
    table_->setSortingEnabled(false);
    table_->setColumnCount(int(header.size()));
    table_->setHorizontalHeaderLabels(header);
    table_->setRowCount(int(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // The header decides how many cells a row gets: a shorter row is filled up with empty
        // cells, fields beyond the header are dropped.
        for (qsizetype column = 0; column < header.size(); ++column) {
            QTableWidgetItem *cell = cellOf(rows[row].value(column));
            if (column == 0)
                cell->setData(Qt::UserRole, int(row));
            // A tinted list shorter than rows counts as false for the rows past its end.
            if (tinted.value(row))
                cell->setBackground(lookAgainTint);
            // The table takes ownership of the cell and deletes the one it replaces.
            table_->setItem(int(row), int(column), cell);
        }
    }
    // This sorts at once by the header's current sort column, so from here on a row's position may
    // differ from its index in rows.
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    // As wide as its columns before it first shows, within reason; the operator resizes it after.
    if (!isVisible()) {
        // Column widths, both frame edges, room for a vertical scroll bar, the layout's margins
        // and 16 pixels to spare. A sum of 1200 is cut to 1000, one of 200 raised to 360; the
        // height stays.
        const int columns = table_->horizontalHeader()->length() + table_->frameWidth() * 2 +
                            table_->verticalScrollBar()->sizeHint().width() +
                            layout()->contentsMargins().left() * 2 + 16;
        resize(std::clamp(columns, 360, 1000), height());
    }
}

TableRows ItemsRowsOf(const QList<QStringList> &summary) {
    TableRows view;
    view.header = ItemTableHeader();
    const QStringList header = summary.value(0);
    // With the header row alone, last() would be the header itself, so there is no total row then.
    const QStringList total = summary.size() > 1 ? summary.last() : QStringList();
    // A missing column gives index -1, for which value() returns an empty string, shown as "—" in
    // the line above.
    const QString kr20 = total.value(header.indexOf(QStringLiteral("信度（KR-20）")));
    view.above =
        QStringLiteral("信度（KR-20）：%1").arg(kr20.isEmpty() ? QStringLiteral("—") : kr20);
    // The rows between the header and 合计, one per item in order.
    for (qsizetype item = 1; item + 1 < summary.size(); ++item) {
        // picked gives the fields in the order of view.header, whatever their order in the report.
        // The first is then replaced by the running number: of five rows, 1 to 3 are items.
        QStringList row = picked(summary[item], header, view.header);
        row[0] = QString::number(item);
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
    // Each record tells where the next one starts; the loop ends when no further record is read.
    while (const std::optional<CsvRecord> record = ReadCsvRecord(scoresCsv, at)) {
        QStringList fields;
        for (const CsvField &field : record->fields)
            fields << QString::fromUtf8(field.value);
        at = record->next;
        // The first record names the columns and gives no row of its own.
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
        // The full marks come from the last sheet that is not 缺考; with none the "—" stays.
        if (!missing)
            fullMarks = fields.value(header.indexOf(QStringLiteral("满分")));
    }
    // 30 rows with 2 absent read as 28 张答卷, followed by 缺考 2 人.
    view.above = QStringLiteral("%1 张答卷，满分 %2").arg(view.rows.size() - absent).arg(fullMarks);
    if (absent > 0)
        view.above += QStringLiteral("，缺考 %1 人").arg(absent);
    return view;
}
