/*
 * Turns the operator's menu entries and shortcuts into work on the tally: each is a QAction on the
 * window whose trigger runs one method here. The latest report arrives through tallyRefreshed and
 * is kept in last_, from which the entries, questions, table and chart take their content. Undo
 * and redo go to a tool's own step first, then to the controller's history. The file boxes,
 * questions and outside programs are reached through function members the constructor fills; the
 * other hooks, such as notify, toolStep and startSheets, may be empty and are tested before each
 * call.
 */
#include "tools/operator_tools.h"

#include "add_sum.h"
#include "answer_key.h"
#include "file_dialogs.h"
#include "file_replace.h"
#include "file_report.h"
#include "input_controller.h"
#include "input_window.h"
#include "mRWINI.h"
#include "message_box.h"
#include "natural_order.h"
#include "new_tally.h"
#include "printed_report/report_pdf.h"
#include "program_copy.h"
#include "result_table.h"
#include "share_format.h"
#include "sheet_report.h"
#include "status_text.h"
#include "test/sheets_counted.h"
#include "tools/answer_key_dialog.h"
#include "tools/chart_window.h"
#include "window_places.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Functions, not constants: a standard key needs the application's platform theme.
QList<QKeySequence> undoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

// Both keys work; a menu shows the first, as Qt does for an action with several shortcuts.
QList<QKeySequence> redoKeys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
}

// Only the last extension is dropped: for a tally unit.1.ini the name is unit.1, a hyphen, the
// time stamp and then the new extension.
QString timeStamped(const QString &tallyPath, const QString &extension) {
    return QFileInfo(tallyPath).completeBaseName() + u'-' +
           FileTimeStamp(QDateTime::currentDateTime()) + extension;
}

} // namespace

// The window becomes this object's parent and addTool dereferences it, so it must not be null. The
// io and controller objects are used by later calls and must live as long as this one.
OperatorTools::OperatorTools(QWidget *window, InputWindow &io, InputController &controller,
                             const QString &tallyPath)
    : QObject(window)
    , window_(window)
    , io_(io)
    , controller_(controller)
    , tallyPath_(tallyPath) {
    setObjectName(QStringLiteral("OperatorTools"));
    takeBack =
        addTool(QStringLiteral("撤销上一个答案"), undoKeys(), &OperatorTools::takeBackAnswer);
    putBack = addTool(QStringLiteral("恢复"), redoKeys(), &OperatorTools::putBackAnswer);
    newTally = addTool(QStringLiteral("新建统计…"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
                       &OperatorTools::startNewTally);
    // Ctrl+E is the answer box's own on X11.
    exportCsv = addTool(QStringLiteral("导出为 CSV…"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
                        &OperatorTools::exportAsCsv);
    // With no keys given the entry is reached by the menu alone, and helpText lists it under 菜单.
    copyTable = addTool(QStringLiteral("复制为表格"), {}, &OperatorTools::copyAsTable);
    chart = addTool(QStringLiteral("图表"), {QKeySequence(Qt::CTRL | Qt::Key_G)},
                    &OperatorTools::showChart);
    openFolder = addTool(QStringLiteral("打开所在文件夹（%1）")
                             .arg(QDir::toNativeSeparators(QFileInfo(tallyPath).absolutePath())),
                         {}, &OperatorTools::openTallyFolder);
    openTally = addTool(QStringLiteral("打开统计文件…"), {QKeySequence(Qt::CTRL | Qt::Key_O)},
                        &OperatorTools::openOtherTally);
    summarize = addTool(QStringLiteral("汇总多个统计文件…"), {}, &OperatorTools::summarizeTallies);
    help = addTool(QStringLiteral("帮助"), {QKeySequence::HelpContents}, &OperatorTools::showHelp);
    retrySave = addTool(QStringLiteral("重试保存"), {QKeySequence(Qt::CTRL | Qt::Key_R)},
                        &OperatorTools::retrySaving);
    setKey = addTool(QStringLiteral("设置正确答案…"), {QKeySequence(Qt::CTRL | Qt::Key_K)},
                     &OperatorTools::setAnswerKey);
    group = addTool(QStringLiteral("分组…"), {QKeySequence(Qt::Key_F8)}, &OperatorTools::setGroup);
    group->setWhatsThis(QStringLiteral("分组：接下来的答案记入高分组或低分组（区分度）"));
    // The box sits behind a function member, so another function can answer in its place. nullopt
    // means cancelled, which differs from an accepted choice whose size is 0.
    chooseGroup = [this](AnswerGroup now,
                         std::optional<qint64> size) -> std::optional<GroupDialog::Choice> {
        GroupDialog dialog(now, size, window_);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    };
    sheets = addTool(QStringLiteral("整卷录入…"), {QKeySequence(Qt::Key_F7)},
                     &OperatorTools::startSheetEntry);
    sheets->setWhatsThis(QStringLiteral("整卷录入：逐张录入整张答卷，各题记入 第1题.ini…，"
                                        "答卷记在 答卷.csv"));
    // nullopt is a cancel and leaves the key alone, while an accepted empty string makes
    // setAnswerKey clear it.
    chooseKey = [this](const QString &key) -> std::optional<QString> {
        AnswerKeyDialog dialog(key, window_);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.key();
    };
    putBack->setEnabled(false);
    // helpText prefers these texts to the entry's own. The first two entries need them, because
    // refreshStepEntries keeps rewording their text to fit the moment.
    takeBack->setWhatsThis(
        QStringLiteral("先清除待记录的答案，再撤销上一步；核对中撤销更正或停止核对"));
    putBack->setWhatsThis(QStringLiteral("恢复撤销的一步；核对停止后，继续核对"));
    retrySave->setWhatsThis(QStringLiteral("重试保存未能保存的答案"));
    newTally->setWhatsThis(QStringLiteral("新建统计（旧的统计存档）"));
    chart->setWhatsThis(QStringLiteral("图表（题目分析中 ⚠ 的原因也在其中）"));
    openTally->setWhatsThis(QStringLiteral("在新窗口中打开另一个统计文件"));
    help->setWhatsThis(QStringLiteral("本帮助"));

    // An empty path is a cancel to the callers, which then write nothing.
    chooseSaveFile = [this](const QString &caption, const QString &suggested,
                            const QString &filter) {
        return ChooseSaveFile(window_, caption, suggested, filter);
    };
    chooseOpenFiles = [this](const QString &caption, bool several) {
        const QString folder = QFileInfo(tallyPath_).absolutePath();
        const QString filter = QStringLiteral("统计文件 (*.ini);;所有文件 (*)");
        // A name that does not exist yet is taken too: it starts a new item file.
        return ChooseOpenFiles(window_, caption, folder, filter, several);
    };
    startWindow = [this](const QString &tallyFile) {
        // The new window opens offset from this one, not on top of it.
        return StartProgramCopy({tallyFile}, window_->pos() + WindowOffset);
    };
    // The program openTallyFolder starts, with the folder as its one argument.
    folderOpener = QStringLiteral("xdg-open");
    askYesNo = [this](const QString &question) {
        return AskToConfirm(window_, QMessageBox::Question, question, QStringLiteral("是"),
                            QStringLiteral("否"));
    };
    // Used by startNewTally alone: its buttons name the deed, where askYesNo offers a plain yes or
    // no.
    confirm = [this](const QString &question) {
        return AskToConfirm(window_, QMessageBox::Question, question,
                            QStringLiteral("开始新的统计"), QStringLiteral("取消"));
    };
}

// The action is owned by the window and also added to it, since a shortcut works only for an
// action that some widget carries. The window context lets the keys act while a child widget has
// the focus. The slot runs on this object.
QAction *OperatorTools::addTool(const QString &text, const QList<QKeySequence> &keys,
                                void (OperatorTools::*slot)()) {
    auto *action = new QAction(text, window_);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, slot);
    window_->addAction(action);
    return action;
}

// Tests against the same lists the shortcuts are made from, so the two cannot drift apart.
// Modifiers must match exactly: Ctrl+Shift+Z is a redo, Ctrl+Shift+Y is neither.
bool OperatorTools::isUndoOrRedo(const QKeyEvent *event) {
    const QKeySequence pressed(event->keyCombination());
    return undoKeys().contains(pressed) || redoKeys().contains(pressed);
}

void OperatorTools::tallyRefreshed(const ReportTexts &texts) {
    // Stored before the entries are refreshed, because refreshStepEntries reads last_.memory.
    last_ = texts;
    refreshStepEntries();
    // The chart window exists only once showChart has made it; until then there is nothing to
    // update, and showChart fills it from last_.
    if (chartWindow_) {
        chartWindow_->view()->setCounts(texts.counts);
        chartWindow_->view()->setAnalysis(texts.analysis);
        chartWindow_->view()->setGroups(texts.groups);
    }
}

namespace {

// A step other than answers is named by its description after the verb: 设置正确答案 B becomes 撤销设置正确答案
// B. For answers the number is given only from two up, so a step of four letters reads 撤销上一步的 4
// 个答案.
QString takeBackText(const HistoryStep &step) {
    if (step.kind != StepKind::Answers)
        return QStringLiteral("撤销%1").arg(step.description);
    return step.letters.size() > 1
               ? QStringLiteral("撤销上一步的 %1 个答案").arg(step.letters.size())
               : QStringLiteral("撤销上一个答案");
}

QString putBackText(const HistoryStep &step) {
    if (step.kind != StepKind::Answers)
        return QStringLiteral("恢复%1").arg(step.description);
    return step.letters.size() > 1 ? QStringLiteral("恢复 %1 个答案").arg(step.letters.size())
                                   : QStringLiteral("恢复");
}

} // namespace

// The entries say what they would do: clear what is pending, take back a step of this run, or
// one answer.
void OperatorTools::refreshStepEntries() {
    // Pending text comes before a history step here because takeBackAnswer clears it first; the
    // wording has to follow that order.
    const QString pending = InputController::mappedText(io_.text1());
    const HistoryStep *step = controller_.history().nextTakeBack();
    takeBack->setText(!pending.isEmpty() ? QStringLiteral("清除未记录的输入 %1").arg(pending)
                      : step             ? takeBackText(*step)
                                         : QStringLiteral("撤销上一个答案"));
    // Even with no step of this run, remembered answers keep the entry enabled, since
    // takeBackAnswer can then turn to takeBackEarlierAnswer.
    takeBack->setEnabled(!pending.isEmpty() || step || !last_.memory.isEmpty());
    const HistoryStep *again = controller_.history().nextPutBack();
    // A tool's step outranks the history's in the wording, as putBackAnswer offers the move to
    // toolStep first.
    const std::optional<QString> toolAgain = toolPutBack ? toolPutBack() : std::nullopt;
    putBack->setText(toolAgain ? *toolAgain : again ? putBackText(*again) : QStringLiteral("恢复"));
    putBack->setEnabled(toolAgain || again);
}

// Given a standard menu, the entries are appended to it and it stays the caller's; otherwise a
// local menu is used, which ends with this call. The actions belong to the window and outlive
// either menu.
void OperatorTools::showMenu(const QPoint &globalPosition, QMenu *standard) {
    QMenu own;
    QMenu *menu = standard ? standard : &own;
    if (standard)
        menu->addSeparator();
    menu->addActions({takeBack, putBack, retrySave});
    menu->addSeparator();
    menu->addActions({setKey, group, newTally, exportCsv, copyTable, chart});
    menu->addSeparator();
    if (addMoreEntries) {
        addMoreEntries(menu);
        menu->addSeparator();
    }
    menu->addActions({openTally, summarize, sheets});
    menu->addSeparator();
    menu->addActions({openFolder, help});
    menu->exec(globalPosition);
}

// Pending answers are cleared first (a paste always leaves four), recording nothing; the next
// Ctrl+Z takes back a step of this run, or, before the first, one answer.
void OperatorTools::takeBackAnswer() {
    // The pending text and the history may have changed since the last refresh, so the enabled
    // state is worked out again before it is relied on.
    refreshStepEntries();
    if (!takeBack->isEnabled())
        return;
    if (const QString pending = InputController::mappedText(io_.text1()); !pending.isEmpty()) {
        controller_.clear();
        if (notify)
            notify(QStringLiteral("已清除未记录的输入 %1").arg(pending));
        refreshStepEntries();
        return;
    }
    // true asks the tool for a step back, false for a step forward. When it returns true the step
    // has been dealt with, and the tally's history must not move as well.
    if (toolStep && toolStep(true)) {
        refreshStepEntries();
        return;
    }
    if (controller_.history().nextTakeBack()) {
        moveStep(true);
        return;
    }
    // Reached only when nothing is pending, no tool took the step and this run has no step left. A
    // success is told only when there are groups, because their counts then no longer follow the
    // answers.
    const std::shared_ptr<const TakeBackResult> taken =
        controller_.history().takeBackEarlierAnswer();
    if (!taken->status.ok())
        warn(QStringLiteral("无法撤销答案 %1：%2")
                 .arg(taken->letter, DescribeStatus(taken->status)));
    else if (taken->taken && last_.groups && notify)
        notify(QStringLiteral(
                   "已撤销答案 %1；分组计数未变：上次运行的答案只记了字母，不知道它在哪一组")
                   .arg(taken->letter));
    refreshStepEntries();
}

void OperatorTools::putBackAnswer() {
    // Unlike taking back, this does not look at pending text: it stays in the box while the step
    // is put back.
    refreshStepEntries();
    if (toolStep && toolStep(false)) {
        refreshStepEntries();
        return;
    }
    if (controller_.history().nextPutBack())
        moveStep(false);
}

// A step refused stays where it was, and the operator is told why.
void OperatorTools::moveStep(bool back) {
    // Both directions share this path; only the history call and the verb in the warnings differ.
    EventHistory &history = controller_.history();
    const StepOutcome outcome = back ? history.takeBack() : history.putBack();
    const QString what = back ? QStringLiteral("撤销") : QStringLiteral("恢复");
    switch (outcome.code) {
    case StepOutcome::Code::ChangedElsewhere:
        warn(QStringLiteral("统计文件在这一步之后已被另一个程序改动，无法%1这一步。").arg(what));
        break;
    case StepOutcome::Code::NotSaved:
    case StepOutcome::Code::Refused:
        warn(QStringLiteral("无法%1这一步：%2").arg(what, DescribeStatus(outcome.status)));
        break;
    // Neither needs a word here: the step is done, or there was none to move.
    case StepOutcome::Code::Done:
    case StepOutcome::Code::Nothing:
        break;
    }
    refreshStepEntries();
}

void OperatorTools::startNewTally() {
    // Pending answers are handed over first, so that they count in the tally being archived and
    // not in the new one.
    controller_.CommitInput();
    // One moment serves both the path shown in the question and the archiving itself, however long
    // the question stays open.
    const QDateTime now = QDateTime::currentDateTime();
    const QString key = last_.analysis ? last_.analysis->key : QString();
    // A shared file's box says both numbers: the archived answers stay in the shared total.
    const std::optional<qint64> own = sharedFileAnswers ? sharedFileAnswers() : std::nullopt;
    const QString answers =
        own ? QStringLiteral("本文件 %1 个答案；共享统计共 %2 个，新建后仍计入。\n本文件")
                  .arg(*own)
                  .arg(TotalOf(last_.counts))
            : QStringLiteral("当前统计共 %1 个答案，").arg(TotalOf(last_.counts));
    const QString question =
        QStringLiteral("开始新的统计吗？\n\n%1将存档到“归档”文件夹：\n%2\n\n"
                       "然后计数清零，最后输入和备注清空%3。")
            .arg(answers)
            .arg(QDir::toNativeSeparators(ArchivePath(tallyPath_, now)))
            .arg(key.isEmpty() ? QString() : QStringLiteral("，正确答案（%1）也将清除").arg(key));
    if (!confirm(question))
        return;
    // Filled by the lambda and dereferenced right after the call, so handleAndRefresh has to run
    // the lambda before it returns.
    std::shared_ptr<const NewTallyResult> started;
    const mRWINI::Batch::Result result =
        controller_.handleAndRefresh([&] { started = StartNewTally(tallyPath_, now); });
    // No archive means the counts were not reset. The reason is the archiving's own status when
    // that failed, otherwise the status of the whole batch.
    if (started->archives.isEmpty()) {
        const StoreStatus why = started->status.ok() ? result.status : started->status;
        warn(QStringLiteral("无法存档当前统计，计数没有清零。\n原因：%1").arg(DescribeStatus(why)));
        return;
    }
    if (result.outcome == mRWINI::Batch::Outcome::Failed) {
        // Told here in full; the note box keeps the note the file still holds.
        warn(QStringLiteral("已存档到 %1，但统计未能清零：%2")
                 .arg(QDir::toNativeSeparators(started->archives.join(QStringLiteral("、"))),
                      DescribeStatus(result.status)));
        return;
    }
    // Steps of the old tally are forgotten, and the note's reset announced, only once both checks
    // above have passed; after a failure the operator can still take steps back.
    controller_.history().forgetSteps();
    refreshStepEntries();
    emit noteReset();
}

// The CSV export and the clipboard copy both come through here, so they have the same rows. It
// joins the last report with the text in the window at the time of the call.
QList<QStringList> OperatorTools::resultTable() const {
    return ResultTable(last_, io_.text2());
}

// A key set is a step of its own, which Ctrl+Z takes back whole, and the notice says what was
// set, so keys typed heads-down into the box are never lost unsaid.
void OperatorTools::setAnswerKey() {
    controller_.CommitInput();
    if (dialogOpens)
        dialogOpens();
    // The box opens with the present key, or empty when there is no analysis.
    const std::optional<QString> key = chooseKey(last_.analysis ? last_.analysis->key : QString());
    if (!key)
        return;
    // A key of four letters makes each option right, so it is confirmed separately; a shorter one
    // such as AC is taken unasked. Answering no leaves the key as it was.
    if (key->size() == 4 && !askYesNo(QStringLiteral("四个选项都算正确？")))
        return;
    const QString what = key->isEmpty() ? QStringLiteral("清除正确答案")
                                        : QStringLiteral("设置正确答案 %1").arg(*key);
    const mRWINI::Batch::Result result =
        controller_.handleStep(StepKind::Key, what, [&key] { SetAnswerKey(*key); });
    if (result.saved() && notify)
        notify(key->isEmpty() ? QStringLiteral("正确答案已清除（Ctrl+Z 撤销）")
                              : QStringLiteral("正确答案已设为 %1（Ctrl+Z 撤销）").arg(*key));
}

void OperatorTools::retrySaving() {
    // Answers held now come first: recovered ones are offered only when none are held. Without the
    // hook, the controller's retry runs even with nothing held.
    if (controller_.held().isEmpty() && offerRecovered)
        offerRecovered();
    else
        controller_.retrySave();
}

// Pending answers are committed first, as a new tally commits them.
void OperatorTools::exportAsCsv() {
    controller_.CommitInput();
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              u'/' + timeStamped(tallyPath_, QStringLiteral(".csv"));
    const QString path =
        chooseSaveFile(QStringLiteral("导出为 CSV"), suggested, QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    // The table is built after the save box closes, so the file shows the tally as it stands then,
    // not as it stood when the box opened.
    const ReplaceResult written = ReplaceFileContent(path, ToCsv(resultTable(), true));
    if (!written.replaced())
        warn(
            QStringLiteral("无法导出到：\n%1\n原因：%2").arg(path, DescribeStatus(written.status)));
    else if (notify)
        notify(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
}

void OperatorTools::copyAsTable() {
    // Pending answers are not committed here, unlike in the export: the copy shows the report of
    // the last refresh.
    QGuiApplication::clipboard()->setText(ToTabSeparated(resultTable()));
    if (notify)
        notify(QStringLiteral("已复制为表格"));
}

void OperatorTools::showChart() {
    // Made at first use and kept. tallyRefreshed passed over it until now, so it needs the last
    // report at once; from here on each refresh reaches it.
    if (!chartWindow_) {
        chartWindow_ = new ChartWindow(window_, QFileInfo(tallyPath_).completeBaseName());
        chartWindow_->view()->setCounts(last_.counts);
        chartWindow_->view()->setAnalysis(last_.analysis);
        chartWindow_->view()->setGroups(last_.groups);
    }
    chartWindow_->showBeside();
}

void OperatorTools::openTallyFolder() {
    const QString folder = QFileInfo(tallyPath_).absolutePath();
    // Each call has its own process object, which deletes itself when the run ends or fails.
    auto *opener = new QProcess(this);
    // The folder is captured by value, because the signals can arrive after this method has
    // returned.
    const auto failed = [this, folder](const QString &why) {
        warn(QStringLiteral("无法打开文件夹：\n%1\n原因：%2").arg(folder, why));
    };
    // A program that cannot start emits this signal without finished, so it is reported and
    // cleaned up here. A crash emits both: finished then reports it, and the second deleteLater
    // does no harm.
    connect(opener, &QProcess::errorOccurred, this, [opener, failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failed(QStringLiteral("无法启动 %1").arg(opener->program()));
        opener->deleteLater();
    });
    connect(opener, &QProcess::finished, this,
            [opener, failed](int exitCode, QProcess::ExitStatus status) {
                // A crash counts as a failure whatever its code; a normal exit only when the code
                // is not 0.
                if (status != QProcess::NormalExit || exitCode != 0)
                    failed(
                        QStringLiteral("%1 以状态 %2 结束").arg(opener->program()).arg(exitCode));
                opener->deleteLater();
            });
    // Started after both connections, so an early failure is heard. The folder is passed as an
    // argument without a shell, so spaces in it need no quoting.
    opener->start(folderOpener, {folder});
}

// A name that does not exist offers to start that item file, which its window makes with the
// content a new tally has.
void OperatorTools::openOtherTally() {
    const QStringList files = chooseOpenFiles(QStringLiteral("打开统计文件"), false);
    if (files.isEmpty())
        return;
    const QString file = files.first();
    // An existing file opens without a question; answering no to the offer leaves everything as it
    // was.
    if (!QFileInfo::exists(file) &&
        !askYesNo(QStringLiteral("新建 %1？").arg(QDir::toNativeSeparators(file))))
        return;
    if (!startWindow(file))
        warn(QStringLiteral("无法为统计文件打开新窗口：\n%1").arg(file));
}

void OperatorTools::summarizeTallies() {
    QStringList files = chooseOpenFiles(QStringLiteral("选择要汇总的统计文件"), true);
    if (files.isEmpty())
        return;
    // Reports are read, and the unreadable files listed, in this order, whatever order the box
    // returned.
    std::sort(files.begin(), files.end(), NaturalLess);
    if (notify) {
        // This only tells the operator; the files named stay in the list and are read below.
        for (const auto &[archive, item] : ArchivesNamedBesideTheirItem(files))
            notify(ArchiveBesideItemWarning(QDir::toNativeSeparators(archive),
                                            QDir::toNativeSeparators(item)));
    }
    // Of three files with one unreadable, reports holds three and feeds the CSV, readable holds
    // two and feeds the PDF, and unreadable holds one line for the closing warning.
    QList<FileReport> reports;
    QList<FileReport> readable;
    QStringList unreadable;
    for (const QString &file : files) {
        reports << ReportOfFile(file);
        if (!reports.last().texts)
            unreadable << QStringLiteral("%1：%2").arg(file, DescribeStatus(reports.last().status));
        else
            readable << reports.last();
    }
    const QString suggested =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
        QStringLiteral("/汇总-%1.csv").arg(FileTimeStamp(QDateTime::currentDateTime()));
    const QString path = chooseSaveFile(QStringLiteral("保存汇总"), suggested,
                                        QStringLiteral("CSV 文件 (*.csv);;PDF 报告 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name ending in .pdf: the printed report of the files that can be read.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        // A value here is the reason of a failure; nullopt means the PDF was written.
        if (const std::optional<QString> why = WriteReportPdf(ContentOfReports(readable), path))
            return warn(QStringLiteral("无法保存汇总：\n%1").arg(*why));
    } else {
        const ReplaceResult written = ReplaceFileContent(path, ToCsv(ItemsTableOf(reports), true));
        if (!written.replaced()) {
            warn(QStringLiteral("无法保存汇总：\n%1\n原因：%2")
                     .arg(path, DescribeStatus(written.status)));
            return;
        }
    }
    if (notify)
        notify(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    // Files that could not be read do not stop the summary. They are named last, and only when the
    // summary was saved, since a cancel or a failed write returns earlier.
    if (!unreadable.isEmpty())
        warn(QStringLiteral("以下统计文件无法读取，未列入汇总：\n") + unreadable.join(u'\n'));
}

QString OperatorTools::helpText() const {
    QStringList lines{QStringLiteral("A–D 或 1–4：输入答案（最多四个待记录，第五个记录最左边的）"),
                      QStringLiteral("Enter 或“确定”：记录全部待记录的答案"),
                      QStringLiteral("Esc 或“清空”：清除待记录的答案"),
                      QStringLiteral("Backspace：删除一个待记录的答案"),
                      QStringLiteral("Shift+Insert：粘贴答案（Ctrl+V 不粘贴）"),
                      QStringLiteral("单击统计结果：复制统计结果"),
                      QStringLiteral("右键、菜单键或 Shift+F10：工具菜单")};
    // This list is kept by hand, as are the ones in showMenu, so a new tool has to be added in
    // both places.
    QList<QAction *> entries{takeBack,  putBack,   retrySave,  setKey, group,
                             newTally,  exportCsv, copyTable,  chart,  openTally,
                             summarize, sheets,    openFolder, help};
    if (moreEntries)
        entries << moreEntries();
    // Keys are read from the actions themselves, so a changed shortcut shows up here. Several are
    // joined by 或, as in Ctrl+Y 或 Ctrl+Shift+Z for the redo entry.
    for (const QAction *entry : entries) {
        QStringList keys;
        for (const QKeySequence &key : entry->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        const QString what = entry->whatsThis().isEmpty() ? entry->text() : entry->whatsThis();
        lines << (keys.isEmpty() ? QStringLiteral("菜单") : keys.join(QStringLiteral(" 或 "))) +
                     QStringLiteral("：") + what;
    }
    return lines.join(u'\n');
}

// The answers of a stack, and held answers, keep one group: the group waits for them. A group
// set is a step of its own.
void OperatorTools::setGroup() {
    controller_.CommitInput();
    // Read from the file at each call; when it cannot be read, empty content is examined instead.
    const bool itemOfTest =
        ReadSheetsCounted(mRWINI::ReadIniFile().value_or(QByteArray())).has_value();
    // The first reason that applies is the one told: an open stack, then unsaved answers, then a
    // file that belongs to a test. An empty text means the group may change.
    const QString refusal =
        last_.stack ? QStringLiteral("本叠还没结束，分组不能改变：一叠答卷记在同一组")
        : !controller_.unsavedAnswers().isEmpty() ? QStringLiteral("还有答案没有保存，分组不能改变")
        : itemOfTest ? QStringLiteral("这个统计文件属于整卷录入的试卷，分组由答卷得出")
                     : QString();
    if (!refusal.isEmpty()) {
        if (notify)
            notify(refusal);
        return;
    }
    // Called after the refusals, so it runs only when the box is about to open.
    if (dialogOpens)
        dialogOpens();
    // The box starts with the size of the present group. With groups but none current, it is the
    // upper group's: if that is 27, the box opens at 27.
    const std::optional<qint64> size = !last_.groups ? std::nullopt
                                       : last_.group == AnswerGroup::Lower
                                           ? last_.groups->lowerSize
                                           : last_.groups->upperSize;
    const std::optional<GroupDialog::Choice> choice = chooseGroup(last_.group, size);
    if (!choice)
        return;
    const QString name = GroupName(choice->group);
    // Saved under the same step kind as a key, not as answers, so the undo entry names it by its
    // description and not by a number of letters.
    const mRWINI::Batch::Result result =
        controller_.handleStep(StepKind::Key, QStringLiteral("分组 %1").arg(name), [&choice] {
            mRWINI::Change(0, [&choice] {
                // A size typed beside 不分组 is dropped. For the other two groups the number is
                // passed on even when it is 0.
                SetCurrentGroup(choice->group, choice->group == AnswerGroup::None
                                                   ? std::nullopt
                                                   : std::optional<qint64>(choice->size));
                return StoreStatus();
            });
        });
    if (!result.saved() || !notify)
        return;
    notify(QStringLiteral("当前分组：%1（Ctrl+Z 撤销）").arg(name));
    // Said once in this object's life. The flag is set only after the file has proved to be
    // shared, so setting a group in an unshared file does not use the notice up.
    if (sharedFileAnswers && sharedFileAnswers() && !std::exchange(saidGroupsAreLocal_, true))
        notify(QStringLiteral("分组只记在这台电脑的统计文件里，不随共享统计发送"));
}

void OperatorTools::startSheetEntry() {
    controller_.CommitInput();
    // Answers held here would count beside the sheets, outside 答卷.csv.
    if (!controller_.unsavedAnswers().isEmpty()) {
        if (notify)
            notify(QStringLiteral("还有答案没有保存，不能开始整卷录入"));
        return;
    }
    if (startSheets)
        startSheets();
}

void OperatorTools::showHelp() {
    // The text is put together at each call, with the entries and shortcuts as they are then.
    ShowMessage(window_, QMessageBox::Information, QStringLiteral("Zelvora 帮助"), helpText());
}

void OperatorTools::warn(const QString &text) {
    ShowMessage(window_, QMessageBox::Warning, QStringLiteral("Zelvora"), text);
}
