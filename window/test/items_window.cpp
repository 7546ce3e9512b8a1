/*
 * Shows a test's summary as one table row per item, with the reliability of the whole test above.
 * columns() fixes which columns appear and in what order, and setTable finds each by its name in
 * the summary's header, so the summary may order its columns differently or hold more. The item's
 * index stays in the first cell's user data, which lets itemChosen name the right item after
 * sorting.
 */
#include "test/items_window.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A hint's tint: light enough for the text to read in it.
const QColor hintTint(255, 240, 200);

// A cell of text, sorted as a number where it is one.
QTableWidgetItem *cellOf(const QString &text) {
    // Text that parses as a number is kept as a double to sort by value; anything else, empty text
    // included, sorts as text.
    auto *cell = new QTableWidgetItem;
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        cell->setData(Qt::DisplayRole, value);
    else
        cell->setText(text);
    // Without the editable flag a double click opens no editor and only asks for the item.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

} // namespace

ItemsWindow::ItemsWindow(QWidget *testWindow)
    : QWidget(testWindow, Qt::Window) {
    setWindowTitle(QStringLiteral("各题一览"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    reliability_ = new QLabel(this);
    table_ = new QTableWidget(this);
    table_->setColumnCount(int(columns().size()));
    table_->setHorizontalHeaderLabels(columns());
    table_->verticalHeader()->hide();
    table_->setSortingEnabled(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAccessibleName(QStringLiteral("各题一览表"));
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(reliability_);
    layout->addWidget(table_);
    // Sorting changes which item sits in a row, so the index comes from the user data of column 0,
    // not from row.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        emit itemChosen(table_->item(row, 0)->data(Qt::UserRole).toInt());
    });
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    resize(900, 480);
}

// Built at the first call and shared from then on. Apart from the first, the names are also lookup
// keys: one the summary's header lacks gives a column of empty cells.
const QStringList &ItemsWindow::columns() {
    static const QStringList shown{QStringLiteral("题号"),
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
    return shown;
}

void ItemsWindow::setTable(const QList<QStringList> &summary) {
    // An empty summary gives an empty header here, so the lookups below find nothing, the label
    // shows the dash and the table gets no rows.
    const QStringList header = summary.value(0);
    const qsizetype kr20 = header.indexOf(QStringLiteral("信度（KR-20）"));
    // The last row counts as the total only when something follows the header; otherwise the
    // header itself would be read as the total.
    const QStringList total = summary.size() > 1 ? summary.last() : QStringList();
    reliability_->setText(QStringLiteral("信度（KR-20）：%1")
                              .arg(kr20 >= 0 && !total.value(kr20).isEmpty()
                                       ? total.value(kr20)
                                       : QStringLiteral("—")));
    // The rows between the header and 合计, one per item in order.
    const qsizetype items = std::max<qsizetype>(0, summary.size() - 2);
    // Off while filling, since a sorted table could move a half-filled row and scatter its later
    // cells.
    table_->setSortingEnabled(false);
    table_->setRowCount(int(items));
    for (qsizetype item = 0; item < items; ++item) {
        // Skips the header: a summary of 42 rows has 40 items, and item 0 reads summary[1].
        const QStringList &row = summary[item + 1];
        const bool hinted = !row.value(header.indexOf(QStringLiteral("提示"))).isEmpty();
        for (qsizetype column = 0; column < columns().size(); ++column) {
            // The number shown counts from 1 and the stored index from 0, so a double click on
            // item 7 emits itemChosen(6).
            QTableWidgetItem *cell = column == 0
                                         ? cellOf(QString::number(item + 1))
                                         : cellOf(row.value(header.indexOf(columns()[column])));
            if (column == 0)
                cell->setData(Qt::UserRole, int(item));
            if (hinted)
                cell->setBackground(hintTint);
            // The table owns the cell from here and deletes the one it replaces.
            table_->setItem(int(item), int(column), cell);
        }
    }
    // Sorts the new rows at once by the column and direction the header currently indicates.
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
}
