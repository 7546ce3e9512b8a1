/*
 * Fills a sortable table in a top-level window that opens without taking the focus. The
 * constructor builds the label, table and shortcuts once, and setRows replaces the contents on
 * every call. Sorting moves rows about, so each row's given number travels in its first cell's
 * user data, where the double-click handler reads it back.
 */
#include "table_window.h"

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
    // A number is stored as a double, so 9 sorts before 10, where the texts would sort the other
    // way round. Empty text or "85%" does not parse and stays text.
    auto *cell = new QTableWidgetItem;
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        cell->setData(Qt::DisplayRole, value);
    else
        cell->setText(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

} // namespace

TableWindow::TableWindow(QWidget *testWindow, const QString &title)
    : QWidget(testWindow, Qt::Window) {
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    layout_ = new QVBoxLayout(this);
    above_ = new QLabel(this);
    table_ = new QTableWidget(this);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAccessibleName(title + QStringLiteral("表"));
    table_->horizontalHeader()->setStretchLastSection(true);
    layout_->addWidget(above_);
    layout_->addWidget(table_);
    // The row in the signal is the place on screen after sorting, not the index the row had in
    // setRows.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        emit rowChosen(table_->item(row, 0)->data(Qt::UserRole).toInt());
    });
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    resize(900, 480);
}

// Index 0 puts a later bar above an earlier one.
void TableWindow::addBar(QWidget *bar) {
    layout_->insertWidget(0, bar);
}

void TableWindow::setRows(const QString &above, const QStringList &header,
                          const QList<QStringList> &rows, const QList<bool> &tinted) {
    above_->setText(above);
    // With sorting on, setItem in the sort column could move the row at once, and its remaining
    // cells would land in another row.
    table_->setSortingEnabled(false);
    table_->setColumnCount(int(header.size()));
    table_->setHorizontalHeaderLabels(header);
    table_->setRowCount(int(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        for (qsizetype column = 0; column < header.size(); ++column) {
            // value() gives empty text for a row shorter than the header; likewise a row past the
            // end of tinted gets no tint.
            QTableWidgetItem *cell = cellOf(rows[row].value(column));
            if (column == 0)
                cell->setData(Qt::UserRole, int(row));
            if (tinted.value(row))
                cell->setBackground(lookAgainTint);
            table_->setItem(int(row), int(column), cell);
        }
    }
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    // As wide as its columns before it first shows, within reason; the operator resizes it after.
    if (!isVisible()) {
        // The left margin counts twice to stand for the right one as well. A sum of 1200 is cut to
        // 1000 and one of 250 is raised to 360; a window already visible keeps its size.
        const int columns = table_->horizontalHeader()->length() + table_->frameWidth() * 2 +
                            table_->verticalScrollBar()->sizeHint().width() +
                            layout()->contentsMargins().left() * 2 + 16;
        resize(std::clamp(columns, 360, 1000), height());
    }
}
