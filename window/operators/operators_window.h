#pragma once

#include "operators/operations_log.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class TableWindow;

// 操作员统计: the rows of a folder's 操作记录.csv in a table beside the window, summed per
// operator and day (the default) or a row per run, sortable by any column; 导出 CSV… writes
// the table as shown.
class OperatorsWindow : public QObject {
    Q_OBJECT

public:
    OperatorsWindow(QWidget *window, const QString &folder);

    // Reads the log again and shows the window; what the read refused (said in a box too), or
    // empty.
    QString show();
    // The rows shown now, with their header.
    QStringList header() const { return header_; }
    QList<QStringList> rows() const { return rows_; }
    // Writes the table shown to path; why not, or empty. 导出 CSV… says why in a box.
    QString exportTo(const QString &path) const;

    // How the file to export to is chosen: a save dialog, empty when cancelled. Tests
    // replace it.
    std::function<QString(const QString &suggested)> chooseExportFile;

    TableWindow *table() const { return table_; }
    QComboBox *view() const { return view_; }

private:
    void showRows();
    void exportTable();

    QWidget *owner_;
    QString folder_;
    TableWindow *table_;
    QComboBox *view_;
    QList<RunFigures> runs_;
    QStringList header_;
    QList<QStringList> rows_;
};
