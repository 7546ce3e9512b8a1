#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTableWidget;

// 各题一览 of a test: a row per item with its key, its counts, 未作答, 正确率, 区分度, 题总相关,
// 删除该题后信度 and its hints, a row with hints tinted, sortable by any column; the test's
// KR-20 above. A window of its own beside the test's, which it leaves the focus to; a double
// click on a row asks for that item's chart.
class ItemsWindow : public QWidget {
    Q_OBJECT

public:
    explicit ItemsWindow(QWidget *testWindow);

    // The table of --report --csv --total over the test's items (see TestItemsTable).
    void setTable(const QList<QStringList> &summary);
    // The columns shown, in order.
    static const QStringList &columns();

signals:
    // The item (from 0) whose row was double-clicked.
    void itemChosen(int item);

private:
    QLabel *reliability_;
    QTableWidget *table_;
};
