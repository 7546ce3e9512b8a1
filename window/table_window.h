#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class QTableWidget;

// A table of figures in a window of its own beside the window it is shown for, which keeps
// the focus: a line above, a header, rows sortable by any column (numbers as numbers), rows to
// look at again tinted; a double click on a row says which row it was, as given.
class TableWindow : public QWidget {
    Q_OBJECT

public:
    TableWindow(QWidget *testWindow, const QString &title);

    // The rows (each as long as header), which of them are tinted, and the line above.
    void setRows(const QString &above, const QStringList &header, const QList<QStringList> &rows,
                 const QList<bool> &tinted);

    // A row of controls above the line (a choice of view, a button).
    void addBar(QWidget *bar);

signals:
    // The row (from 0, in the order given) that was double-clicked.
    void rowChosen(int row);

private:
    QVBoxLayout *layout_;
    QLabel *above_;
    QTableWidget *table_;
};
