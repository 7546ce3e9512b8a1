#pragma once

#include "groups/groups_from_sheets.h"
#include "operators/operator_run.h"
#include "report.h"
#include "test/sheet_entry.h"
#include "test/sheet_sound.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>

#include <optional>

class NoticeBar;
class OperatorActions;
class QAction;
class QLabel;
class QLineEdit;
class ChartWindow;
class TableWindow;
class QProgressBar;
class QTimer;
class ReportActions;

// The window of a test keyed a sheet at a time: the box that shows the sheet in hand, the
// line of where the operator is, the report of the item the next letter goes to, and the
// notice. Keys go to SheetEntry; the tools that work on one tally at a time are shown
// disabled, and say so when their keys are pressed.
class SheetWindow : public QWidget, private SheetEntryView {
    Q_OBJECT

public:
    SheetWindow(WholeSheets &sheets, const std::optional<QString> &tornSheet);
    ~SheetWindow() override;

    // A notice of the start's.
    void addNotice(const QString &text) { say(text); }
    // After the close: whether every item file was saved.
    bool endedCleanly() const { return endedCleanly_; }
    // Whether it closed by 结束整卷录入, to go back to the window it came from.
    bool returning() const { return returning_; }
    // F1's text: the mode's keys, then its menu's entries.
    QString helpText() const;

    // How a file to export to is chosen: a save dialog. Tests replace it.
    std::function<QString(const QString &suggested)> chooseExportFile;
    // How the keys are typed, starting from the current ones: the key line's dialog, nothing
    // when cancelled. Tests replace it.
    std::function<std::optional<QString>(const QString &current)> chooseKeys;
    // 打印… and 导出 PDF…: the test's report.
    ReportActions *printedReport() const { return printed_; }
    // How a class list to import is chosen: an open dialog, empty when cancelled. Tests replace
    // it.
    std::function<QString()> chooseClassList;
    // Whether the folder's class list is to be replaced by the one chosen. Tests replace it.
    std::function<bool()> confirmListReplaced;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showSheet(const SheetInHand &sheet, qint64 number, const QString &whose) override;
    void say(const QString &notice) override;
    void cue(SheetCue cue) override;
    void sheetsNotWritten(const StoreStatus &status) override;
    void sheetsReread(const WholeSheets::Opening &reread) override;
    void sheetInHandNotKept(const StoreStatus &status) override;
    void itemsSaved(const QMap<int, StoreStatus> &held) override;
    void keysChanged() override;
    void keysNotSet(const StoreStatus &status) override;
    // 设置正确答案…: every item's key in one line.
    void askKeys();
    // 导入名单…: a class list copied to the test's folder as 名单.csv.
    void importClassList();
    // 缺考: the student the next sheet belongs to has none; the next one's is keyed.
    void markAbsent();
    // 各题一览… and 成绩一览…: the items' and the scores' windows, their rows made again after
    // events while they are open.
    void showItems();
    void showScores();
    // The open tables' rows, and showing's, which is about to open.
    void refreshTables(const QWidget *showing = nullptr);
    // The chart of item, in a window of its own.
    void showItemChart(int item);
    // 图表: the test's chart (its scores' distribution and its items' map), remade after events
    // while it is open.
    void showTestChart();
    // Saves the next item file that waits after a paste, saying how far they are.
    void bringNextItem();

    bool answerKey(QKeyEvent *event);
    QAction *addEntry(const QString &text, const QKeySequence &key, void (SheetWindow::*slot)());
    // An entry made elsewhere, among the window's.
    void addEntry(QAction *entry);
    void addOutsideEntry(const QString &text, const QKeySequence &key);
    // The report of item's file, as the last event that saved it left it.
    ReportTexts reportOf(int item);
    void showReport(int item);
    // 结束整卷录入: the window closes once the sheet in hand is settled.
    void endMode();
    void showNotice();
    void exportTest();
    void showHelp();
    // Whether the window may close: no sheet in hand, once the operator has chosen.
    bool sheetInHandSettled();
    // On a signal: the sheet in hand is kept in 答卷.csv for the next start, unasked.
    void keepSheetInHand();
    // In a save of the first item's file: the runs earlier windows left go to 操作记录.csv, and
    // with ending this window's run ends first. What to say when they cannot, or empty.
    QString settleRuns(bool ending);
    // 设置操作员…: this run ends, and one of name begins.
    void renameOperator(const QString &name);

    WholeSheets &sheets_;
    // The items' keys, read again when 设置正确答案 changes them.
    QStringList keys_;
    SheetEntry entry_;
    // The operator's figures of this window's run, which the sheets' saves carry.
    OperatorRun run_;
    OperatorActions *operators_;
    QLineEdit *answers_;
    QLabel *position_;
    QLabel *report_;
    NoticeBar *notice_;
    QTimer *retry_;
    QTimer *bringing_;
    QProgressBar *saving_;
    QElapsedTimer bringingFor_;
    QString progress_;
    // The item files' reports since the last event that saved them: a key moves the report to
    // the next item without reading its file again.
    QHash<int, ReportTexts> reports_;
    // What the sheets give each item since the last event that saved the item files.
    std::optional<TestSheetFigures> sheetFigures_;
    TableWindow *itemsWindow_ = nullptr;
    TableWindow *scoresWindow_ = nullptr;
    // Coalesces the events of a burst of keys into one remaking of the tables' rows.
    QTimer *tablesRefresh_;
    ReportActions *printed_;
    ChartWindow *chartWindow_ = nullptr;
    ChartWindow *testChart_ = nullptr;
    QList<QAction *> entries_;
    QList<QAction *> outside_;
    SheetSound sound_;
    QString soundProblem_;
    QString said_;
    QString heldText_;
    int reportItem_ = 0;
    bool endedCleanly_ = true;
    bool returning_ = false;
};
