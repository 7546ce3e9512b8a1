/*
 * Shows the folder's operations log as a table and exports it as CSV. show reads the log into
 * runs_, showRows turns runs_ into header_ and rows_ for the chosen view, and exportTo writes
 * those two, so the exported file holds what the table last showed. Changing the view works on the
 * runs already read; only show goes back to the log.
 */
#include "operators/operators_window.h"

#include "beside_placement.h"
#include "file_replace.h"
#include "message_box.h"
#include "operators/operator_totals.h"
#include "result_table.h"
#include "status_text.h"
#include "table_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

OperatorsWindow::OperatorsWindow(QWidget *window, const QString &folder)
    : QObject(window)
    , owner_(window)
    , folder_(folder)
    , table_(new TableWindow(window, QStringLiteral("操作员统计"))) {
    auto *bar = new QWidget(table_);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QComboBox(bar);
    view_->addItems({QStringLiteral("按操作员和日期合计"), QStringLiteral("按操作员合计"),
                     QStringLiteral("每次运行一行")});
    view_->setAccessibleName(QStringLiteral("显示方式"));
    auto *exportButton = new QPushButton(QStringLiteral("导出 CSV…"), bar);
    layout->addWidget(view_);
    layout->addStretch();
    layout->addWidget(exportButton);
    table_->addBar(bar);
    // Connected after addItems, since filling an empty combo box moves its index from -1 to 0 and
    // would call showRows during construction.
    connect(view_, &QComboBox::currentIndexChanged, this, &OperatorsWindow::showRows);
    connect(exportButton, &QPushButton::clicked, this, &OperatorsWindow::exportTable);
    chooseExportFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(table_, QStringLiteral("导出操作员统计"), suggested,
                                            QStringLiteral("CSV 表格 (*.csv)"));
    };
}

QString OperatorsWindow::show() {
    const QString path = OperationsLogPath(folder_);
    const OperationsLogRead read = ReadOperationsLog(path);
    QString refused;
    // A failed read or a bad line does not stop the display: whatever runs the read returned are
    // still listed, and the problem is told afterwards.
    if (read.status == TallyRead::Status::Failed)
        refused = QStringLiteral("无法读取 %1：%2").arg(path, DescribeStatus(read.failure));
    else if (read.badLine > 0)
        refused = OperationsLogProblemText(read, path);
    // showRows works from runs_, so the new runs must be in place before it is called.
    runs_ = read.runs;
    showRows();
    ShowBeside(table_, owner_);
    table_->raise();
    if (!refused.isEmpty())
        ShowMessage(table_, QMessageBox::Warning, QStringLiteral("Zelvora"), refused);
    return refused;
}

void OperatorsWindow::showRows() {
    rows_.clear();
    // The index follows the order of addItems in the constructor: 0 sums per operator and day, 1
    // per operator, 2 lists single runs.
    if (view_->currentIndex() == 2) {
        header_ = OperationsLogColumns();
        for (const RunFigures &run : runs_)
            rows_ << RunFields(run);
    } else {
        header_ = TotalColumns();
        const QList<RunTotal> totals =
            view_->currentIndex() == 0 ? TotalsPerOperatorAndDay(runs_) : TotalsPerOperator(runs_);
        for (const RunTotal &total : totals)
            rows_ << TotalFields(total);
    }
    const QString above =
        runs_.isEmpty() ? QStringLiteral("%1 还没有记录：每次录入或核对在窗口关闭时记一行。")
                              .arg(QDir::toNativeSeparators(OperationsLogPath(folder_)))
                        : QStringLiteral("%1 次运行，记在 %2；正在进行的运行在窗口关闭时记入。")
                              .arg(runs_.size())
                              .arg(QDir::toNativeSeparators(OperationsLogPath(folder_)));
    table_->setRows(above, header_, rows_, QList<bool>(rows_.size(), false));
}

// Returns an empty string on success, otherwise the reason as text; header_ and rows_ must have
// been filled by showRows before.
QString OperatorsWindow::exportTo(const QString &path) const {
    const ReplaceResult written =
        ReplaceFileContent(path, ToCsv(QList<QStringList>{header_} + rows_, true));
    return written.replaced()
               ? QString()
               : QStringLiteral("无法写入 %1：%2").arg(path, DescribeStatus(written.status));
}

void OperatorsWindow::exportTable() {
    const QString path = chooseExportFile(QDir(folder_).filePath(QStringLiteral("操作员统计.csv")));
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    if (const QString why = exportTo(path); !why.isEmpty())
        ShowMessage(table_, QMessageBox::Warning, QStringLiteral("Zelvora"), why);
}
