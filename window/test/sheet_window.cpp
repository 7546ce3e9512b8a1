/*
 * Runs the window in which a test is keyed a sheet at a time. Keys pass from the answer box's
 * event filter to entry_, which works on sheets_ and is given this window to report back to. Item
 * files left waiting by a paste are saved by a zero-interval timer and held ones by a retry timer;
 * both end in itemsSaved(), which drops the cached reports and schedules the tables. Closing
 * settles the sheet in hand, saves what waits, then ends the operator's run. sheets_ belongs to
 * the caller and must outlive the window.
 */
#include "test/sheet_window.h"

#include "app_icon.h"
#include "beside_placement.h"
#include "file_dialogs.h"
#include "first_frame.h"
#include "groups/groups_from_sheets.h"
#include "key_list.h"
#include "mRWINI.h"
#include "message_box.h"
#include "new_tally.h"
#include "notice_bar.h"
#include "operators/operator_actions.h"
#include "operators/operator_name.h"
#include "operators/run_keys.h"
#include "operators/settle_runs.h"
#include "report.h"
#include "report_print/report_actions.h"
#include "sheet_report.h"
#include "status_text.h"
#include "table_window.h"
#include "termination_signals.h"
#include "test/key_line_dialog.h"
#include "test/sheet_refusal.h"
#include "test/sheet_rules.h"
#include "test/table_rows.h"
#include "test/test_chart.h"
#include "test/test_figures.h"
#include "test/test_folder.h"
#include "test_export.h"
#include "tools/chart_window.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// How long a held item file waits before it is saved again.
constexpr int retryMs = 5000;
// How long a paste's item files are saved before the notice says how far they are.
constexpr qint64 progressAfterMs = 500;

// item counts from 0, so item 0 is 第1题. With .ini added, the same text names the item's file in
// the messages.
QString itemName(int item) {
    return QStringLiteral("第%1题").arg(item + 1);
}

} // namespace

SheetWindow::SheetWindow(WholeSheets &sheets, const std::optional<QString> &tornSheet)
    : sheets_(sheets)
    , keys_(TestKeys(sheets.folder(), sheets.items()))
    , entry_(sheets, *this)
    , run_(RunMode::Sheets, OperatorName(), QFileInfo(sheets.folder()).fileName())
    , operators_(new OperatorActions(this, sheets.folder(),
                                     [this](const QString &name) { renameOperator(name); })) {
    // sheets_ holds this pointer until the destructor takes it back, so run_ must stay where it
    // is; renameOperator() assigns into it for that reason.
    sheets_.setRun(&run_);
    setWindowTitle(
        QStringLiteral("Zelvora - 整卷录入（%1 题）- %2")
            .arg(sheets.items())
            .arg(QDir::toNativeSeparators(QFileInfo(sheets.folder()).absoluteFilePath())));
    setWindowIcon(AppIcon());
    auto *layout = new QVBoxLayout(this);
    auto *input = new QGroupBox(QStringLiteral("答卷"), this);
    auto *inputLayout = new QVBoxLayout(input);
    answers_ = new QLineEdit(input);
    answers_->setAccessibleName(QStringLiteral("答卷输入框"));
    answers_->setAccessibleDescription(
        QStringLiteral("依次输入每道题的答案 A 到 D 或 1 到 4，空格为未作答"));
    // With input methods off, letters arrive as plain key presses for answerKey() instead of being
    // composed into text first.
    answers_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // NoContextMenu leaves the right click to the parent widgets, so it reaches the window's
    // contextMenuEvent() and not the box's own edit menu.
    answers_->setContextMenuPolicy(Qt::NoContextMenu);
    answers_->installEventFilter(this);
    position_ = new QLabel(input);
    // A long test's answers so far run onto a second line rather than past the window's edge.
    position_->setWordWrap(true);
    inputLayout->addWidget(answers_);
    inputLayout->addWidget(position_);
    auto *result = new QGroupBox(QStringLiteral("统计结果"), this);
    auto *resultLayout = new QVBoxLayout(result);
    report_ = new QLabel(result);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting text with the mouse must not take the focus from the answer box, where the keys
    // are read.
    report_->setFocusPolicy(Qt::NoFocus);
    resultLayout->addWidget(report_);
    auto *version =
        new QLabel(QStringLiteral("整卷录入 · 版本号：%1").arg(ZelvoraVersionText), this);
    notice_ = new NoticeBar(this);
    // How far a long paste's item files are saved, beside the version line, in room kept for
    // it so that the window never changes its size.
    saving_ = new QProgressBar(this);
    saving_->setAccessibleName(QStringLiteral("各题文件保存进度"));
    saving_->setFormat(QStringLiteral("%v / %m"));
    saving_->setFocusPolicy(Qt::NoFocus);
    QSizePolicy kept = saving_->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    saving_->setSizePolicy(kept);
    saving_->hide();
    auto *versionLine = new QHBoxLayout;
    versionLine->addWidget(version);
    versionLine->addWidget(saving_, 1);
    layout->addWidget(input);
    layout->addWidget(result);
    layout->addLayout(versionLine);
    layout->addWidget(notice_);
    // Wide enough for the caption with its folder, as far as the screen allows.
    const int captionWidth = fontMetrics().horizontalAdvance(windowTitle()) + 160;
    // On a screen 1920 pixels wide the limit is 1728: a caption of 600 gives 760, a very long one
    // stops at 1728.
    setMinimumWidth(std::clamp(captionWidth, 460, screen()->availableGeometry().width() * 9 / 10));

    // The order of these calls is the order of the menu and of the help, which both walk entries_
    // and then outside_.
    addEntry(QStringLiteral("结束整卷录入"), QKeySequence(Qt::Key_F7), &SheetWindow::endMode);
    addEntry(QStringLiteral("导出整卷…"), QKeySequence::Save, &SheetWindow::exportTest);
    addEntry(QStringLiteral("各题一览…"), QKeySequence(Qt::CTRL | Qt::Key_I),
             &SheetWindow::showItems);
    addEntry(QStringLiteral("成绩一览…"), QKeySequence(Qt::CTRL | Qt::Key_L),
             &SheetWindow::showScores);
    addEntry(QStringLiteral("图表"), QKeySequence(Qt::CTRL | Qt::Key_G),
             &SheetWindow::showTestChart);
    // The report reads the item files: a paste's that wait are saved first.
    printed_ = new ReportActions(
        this,
        [this]() -> ReportActions::Content {
            sheets_.bringWaiting();
            itemsSaved(sheets_.held());
            // The returned function carries its own copy of the folder's path, so reading the
            // content later does not go through this window or sheets_.
            return [folder = sheets_.folder()] { return ContentOfTest(folder); };
        },
        [this](const QString &text) { say(text); });
    addEntry(printed_->print);
    addEntry(printed_->exportPdf);
    addEntry(QStringLiteral("帮助"), QKeySequence(Qt::Key_F1), &SheetWindow::showHelp);
    addOutsideEntry(QStringLiteral("新建统计…"), QKeySequence(Qt::CTRL | Qt::Key_N));
    addEntry(QStringLiteral("设置正确答案…"), QKeySequence(Qt::CTRL | Qt::Key_K),
             &SheetWindow::askKeys);
    addEntry(QStringLiteral("导入名单…"), QKeySequence(), &SheetWindow::importClassList);
    addEntry(QStringLiteral("缺考"), QKeySequence(Qt::Key_F9), &SheetWindow::markAbsent);
    addEntry(operators_->setOperator);
    addEntry(operators_->showFigures);
    addOutsideEntry(QStringLiteral("本叠张数…"), QKeySequence(Qt::CTRL | Qt::Key_B));
    addOutsideEntry(QStringLiteral("核对本叠"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    addOutsideEntry(QStringLiteral("共享统计…"), QKeySequence());
    addOutsideEntry(QStringLiteral("分组…"), QKeySequence(Qt::Key_F8));

    // The questions put to the user go through these members, so the methods that ask do not
    // depend on a particular dialog. An empty path, or no value for the keys, is read as a cancel.
    chooseExportFile = [this](const QString &suggested) {
        return ChooseSaveFile(this, QStringLiteral("导出整卷"), suggested,
                              QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    };
    chooseKeys = [this](const QString &current) {
        return AskKeyLine(this, current, sheets_.items());
    };
    confirmListReplaced = [this] {
        return AskToConfirm(this, QMessageBox::Question,
                            QStringLiteral("文件夹里已有 名单.csv，用选择的名单替换它？"),
                            QStringLiteral("替换"), QStringLiteral("取消"));
    };
    chooseClassList = [this] {
        // value(0) of an empty list is an empty string, which importClassList() takes as a cancel.
        return ChooseOpenFiles(this, QStringLiteral("导入名单"),
                               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                               QStringLiteral("名单 (*.csv);;所有文件 (*)"), false)
            .value(0);
    };
    // A paste's item files are saved one at a time between events, so keys go on being taken.
    sheets_.setBringsInSlices(true);
    bringing_ = new QTimer(this);
    // A zero interval fires once the events at hand are handled, so a key pressed during a long
    // save waits for one item file at most, not for the rest.
    bringing_->setInterval(0);
    connect(bringing_, &QTimer::timeout, this, &SheetWindow::bringNextItem);
    tablesRefresh_ = new QTimer(this);
    // Starting a single-shot timer again restarts its wait, so a burst makes one refresh: starts
    // at 0, 100 and 200 ms refresh the tables once, at about 500 ms.
    tablesRefresh_->setSingleShot(true);
    tablesRefresh_->setInterval(300);
    connect(tablesRefresh_, &QTimer::timeout, this, [this] { refreshTables(); });
    retry_ = new QTimer(this);
    retry_->setInterval(retryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        sheets_.bringHeld();
        itemsSaved(sheets_.held());
    });
    // Set before sound_.start() can run, or the reason for a failed load would be lost. The
    // problem has a line of its own in the notice, so later messages do not push it out.
    sound_.failed = [this](const QString &problem) {
        soundProblem_ = QStringLiteral("声音提示无法播放：%1。输入不受影响。").arg(problem);
        showNotice();
    };
    AfterFirstFrame(this, [this] { sound_.start(); });
    answers_->setFocus();
    // Comes after the widgets and timers are made, since starting the entry may report back to
    // this window. A torn sheet from the last run is handed over here, and itemsSaved() then shows
    // the files still held and starts the timers they need.
    entry_.start(tornSheet);
    itemsSaved(sheets_.held());
    if (const QString said = settleRuns(false); !said.isEmpty())
        say(said);
}

SheetWindow::~SheetWindow() {
    // sheets_ outlives this window, so it must not keep a pointer to run_.
    sheets_.setRun(nullptr);
}

// With ending set, this window's run is closed in the operations log; without it only SettleRuns()
// works on the log. The result is the text of a problem, empty when there is nothing to tell, and
// each caller decides where it is shown.
QString SheetWindow::settleRuns(bool ending) {
    const QString log = OperationsLogPath(sheets_.folder());
    const StoreScope scope(sheets_.store(0));
    mRWINI::Batch save;
    const LogAppend appended = ending ? EndRuns(log, {&run_}) : SettleRuns(log);
    save.finish();
    return RunsNotLoggedText(appended, log);
}

void SheetWindow::renameOperator(const QString &name) {
    // The old operator's run has to be logged before the assignment below replaces it along with
    // its counts. The new name takes effect even when the log could not be written, and the
    // problem is then shown in place of the confirmation.
    const QString said = settleRuns(true);
    run_ = OperatorRun(RunMode::Sheets, name, QFileInfo(sheets_.folder()).fileName());
    say(said.isEmpty() ? QStringLiteral("操作员：%1").arg(name) : said);
}

QAction *SheetWindow::addEntry(const QString &text, const QKeySequence &key,
                               void (SheetWindow::*slot)()) {
    auto *action = new QAction(text, this);
    // An entry without a key, such as 导入名单…, is reached from the menu alone, and the help lists it
    // under 菜单.
    if (!key.isEmpty())
        action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    addEntry(action);
    return action;
}

void SheetWindow::addEntry(QAction *entry) {
    // Window scope lets the key work wherever the focus is in this window, but not in the tables
    // and charts, which are windows of their own.
    entry->setShortcutContext(Qt::WindowShortcut);
    addAction(entry);
    entries_ << entry;
}

// A tool that works on one tally at a time: shown, disabled, and its key says why.
void SheetWindow::addOutsideEntry(const QString &text, const QKeySequence &key) {
    auto *action = new QAction(QStringLiteral("%1（整卷录入时不可用）").arg(text), this);
    if (!key.isEmpty())
        action->setShortcut(key);
    action->setEnabled(false);
    // Kept out of addAction(), so the window never takes its key as a shortcut: the key press
    // reaches answerKey(), which finds the action here and says why nothing happens.
    outside_ << action;
}

bool SheetWindow::eventFilter(QObject *watched, QEvent *event) {
    // The box claims some of the entries' keys as its own (Ctrl+K deletes to the line's end):
    // they belong to the entries.
    if (watched == answers_ && event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        for (const QAction *entry : entries_) {
            if (!entry->shortcut().isEmpty() &&
                entry->shortcut() == QKeySequence(key->keyCombination())) {
                // Leaving the event ignored tells Qt that the box does not want the key, so it is
                // matched as a shortcut; returning true keeps the box from accepting it after all.
                // Ctrl+K thus opens 设置正确答案… and deletes nothing.
                event->ignore();
                return true;
            }
        }
    }
    if (watched == answers_ && event->type() == QEvent::KeyPress)
        return answerKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Every key that reaches the box is the mode's: the box shows the sheet in hand, never what
// was typed.
bool SheetWindow::answerKey(QKeyEvent *event) {
    // Counted before the key is interpreted, so keys that are dropped or do nothing count too.
    // Keys taken as shortcuts do not arrive here as presses.
    CountKey(run_, *event);
    // Other flags, such as the one that marks keypad keys, are masked out so that the exact
    // comparisons below still hold.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const QAction *outside : outside_) {
        if (!outside->shortcut().isEmpty() &&
            outside->shortcut() == QKeySequence(event->keyCombination())) {
            // The notice is the action's own text without its dots: 本叠张数…（整卷录入时不可用） is said as
            // 本叠张数（整卷录入时不可用）.
            say(QString(outside->text()).remove(QStringLiteral("…")));
            cue(SheetCue::Dropped);
            return true;
        }
    }
    // The order matters. Shift+Insert is tested before the platform's paste keys, which can
    // include it and would only answer with the hint to use it. Backspace, Enter and Esc come
    // before the text branch because their events can carry control characters as text. Ctrl+Y is
    // named beside Redo because not every platform binds it. Tab alone returns false, so it still
    // moves the focus.
    if (event->matches(QKeySequence::Undo))
        entry_.key(SheetKey::TakeBack);
    else if (event->matches(QKeySequence::Redo) ||
             (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier))
        entry_.key(SheetKey::PutBack);
    else if (event->key() == Qt::Key_Insert && modifiers == Qt::ShiftModifier)
        entry_.paste(QGuiApplication::clipboard()->text());
    else if (event->matches(QKeySequence::Paste))
        say(QStringLiteral("粘贴请用 Shift+Insert"));
    else if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier)
        entry_.key(SheetKey::Blank);
    else if (event->key() == Qt::Key_Backspace)
        entry_.key(SheetKey::StepBack);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        entry_.key(SheetKey::RecordEarly);
    else if (event->key() == Qt::Key_Escape)
        entry_.key(SheetKey::GiveUp);
    else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    else if (!event->text().isEmpty() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        // One key event can carry several characters; they are entered one by one, in order.
        for (const QChar character : event->text())
            entry_.typed(character);
    }
    // Also true for keys that matched nothing, such as the arrows, so the box cannot edit or move
    // within the text that showSheet() set.
    return true;
}

void SheetWindow::showSheet(const SheetInHand &sheet, qint64 number, const QString &whose) {
    QString shown = sheet.answers();
    // Works on a copy, so the sheet keeps its spaces: answers of A, B, blank, D are shown as AB-D.
    answers_->setText(shown.replace(u' ', u'-'));
    position_->setText(RecordedSheetsText(sheets_.rows()) + QStringLiteral(" · ") +
                       SheetInHandLine(number, sheet, whose));
    // The report follows the item to be answered next. On a full sheet next() is past the end, so
    // with 20 items it stays on index 19, the twentieth.
    showReport(sheet.next() < sheet.items() ? sheet.next() : sheet.items() - 1);
}

ReportTexts SheetWindow::reportOf(int item) {
    // A report stays cached until itemsSaved() or keysChanged() clears the cache, so stepping to
    // and fro within a sheet does not read the item file again.
    if (const auto cached = reports_.constFind(item); cached != reports_.cend())
        return *cached;
    const StoreScope scope(sheets_.store(item));
    // A look that writes nothing: the item file is saved only by the sheets' own events. A held
    // file is shown with the sheets that wait for its next save.
    mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
    if (sheets_.held().contains(item) || sheets_.waiting().contains(item))
        (void)sheets_.countRows(item);
    // With what the sheets give the item: 正确率 over them, their groups, its correlation.
    if (!sheetFigures_)
        sheetFigures_.emplace(sheets_.rows(), keys_);
    const ReportTexts texts = RefreshReport(QString(), {}, sheetFigures_->of(item));
    look.finish();
    reports_.insert(item, texts);
    return texts;
}

void SheetWindow::endMode() {
    // close() runs closeEvent() before it returns and gives false when the operator chose to go on
    // keying, so returning_ is set only by a close that went through. RunSheetWindow reads it to
    // decide whether to reopen the window this one came from.
    returning_ = close();
}

void SheetWindow::showReport(int item) {
    // Remembered so that itemsSaved() and keysChanged() can draw the same item again after they
    // clear the cache.
    reportItem_ = item;
    const ReportTexts texts = reportOf(item);
    report_->setText(QStringLiteral("第 %1 题 · %2.ini\n").arg(item + 1).arg(itemName(item)) +
                     QString(texts.report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                     u'\n' + texts.lastInput);
}

void SheetWindow::say(const QString &notice) {
    // Holds one message at a time: a new one replaces the last, while the progress, the unsaved
    // files and the sound problem keep lines of their own.
    said_ = notice;
    showNotice();
}

void SheetWindow::cue(SheetCue cue) {
    const QString &answers = entry_.sheet().answers();
    // The answer just given: the last of the sheet in hand, or of the sheet just recorded.
    const QChar letter = cue == SheetCue::FifthItem || cue == SheetCue::Item
                             ? (answers.isEmpty() ? QChar(u' ') : answers.back())
                             : QChar(u' ');
    sound_.play(cue, letter);
}

void SheetWindow::sheetsNotWritten(const StoreStatus &status) {
    say(QStringLiteral("答卷未能记入 答卷.csv（%1），这张答卷仍在手上：按 Enter 再试")
            .arg(DescribeStatus(status)));
}

void SheetWindow::sheetsReread(const WholeSheets::Opening &reread) {
    // The notice tells that nothing was written and how the reread went: done, or refused with the
    // same text a start would show.
    const QString changed = QStringLiteral("答卷.csv 已被其他程序修改，未写入；");
    say(reread.opened() ? changed + QStringLiteral("已重新读取")
                        : changed + SheetRefusalText(reread, sheets_.items()));
}

void SheetWindow::sheetInHandNotKept(const StoreStatus &status) {
    say(QStringLiteral("手上的答卷无法随时保存（%1）：程序意外结束时，未记录的答案会丢失")
            .arg(DescribeStatus(status)));
}

void SheetWindow::bringNextItem() {
    // Saves one item file for each tick of bringing_. itemsSaved() is called only when none are
    // left, so the reports and tables are not made anew after every file.
    const bool more = sheets_.bringNext();
    // Said once the saves take longer than a glance.
    if (bringingFor_.elapsed() > progressAfterMs) {
        // Items that do not wait count as saved: with 100 items and 40 waiting, the notice and the
        // bar show 60 / 100.
        const qsizetype saved = sheets_.items() - sheets_.waiting().size();
        progress_ = QStringLiteral("正在保存各题文件：%1 / %2").arg(saved).arg(sheets_.items());
        saving_->setRange(0, sheets_.items());
        saving_->setValue(int(saved));
        saving_->show();
        showNotice();
    }
    if (!more)
        itemsSaved(sheets_.held());
}

void SheetWindow::itemsSaved(const QMap<int, StoreStatus> &held) {
    // The clock starts only when the timer does: a call made while saving is under way must not
    // set the elapsed time back, or the progress would be hidden for longer. Once nothing waits,
    // the timer stops and the progress goes from both the notice and the bar.
    if (!sheets_.waiting().isEmpty() && !bringing_->isActive()) {
        bringingFor_.start();
        bringing_->start();
    } else if (sheets_.waiting().isEmpty()) {
        bringing_->stop();
        progress_.clear();
        saving_->hide();
    }
    QStringList lines;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        lines << QStringLiteral("%1.ini 尚未保存：%2")
                     .arg(itemName(it.key()), DescribeStatus(it.value()));
    // heldText_ still holds the text of the previous call here, so the all-clear is said once,
    // when the last held file has been saved, and not after every ordinary save. It must be
    // assigned only after this test.
    if (!lines.isEmpty())
        lines << QStringLiteral("答卷已记在 答卷.csv，每 5 秒自动重试，不会丢失");
    else if (!heldText_.isEmpty())
        said_ = QStringLiteral("各题文件均已保存");
    heldText_ = lines.join(u'\n');
    // start() on a running timer restarts it, so the five seconds count from the latest call.
    held.isEmpty() ? retry_->stop() : retry_->start();
    // The item files were saved (or tried): what they show is read again.
    reports_.clear();
    sheetFigures_.reset();
    showNotice();
    // Drawn after the cache is cleared, or the old figures would be shown again. The tables follow
    // later through their timer, since making them reads many files.
    showReport(reportItem_);
    tablesRefresh_->start();
}

void SheetWindow::askKeys() {
    // Items at the end without a key are left out of the line: they keep none all the same.
    QStringList keys = sheets_.keys();
    while (!keys.isEmpty() && keys.last().isEmpty())
        keys.removeLast();
    const std::optional<QString> text = chooseKeys(KeyListText(keys));
    if (!text)
        return;
    // The result holds either the keys or, as a plain string, the entry that is no key; that entry
    // is quoted back and nothing is set.
    const std::variant<QStringList, QString> read = ReadKeyList(*text);
    if (const QString *bad = std::get_if<QString>(&read))
        return say(QStringLiteral("“%1”不是正确答案，未设置").arg(*bad));
    // Only too many keys are refused. A shorter list goes through, in line with the prompt, which
    // leaves out empty keys at the end.
    if (std::get<QStringList>(read).size() > sheets_.items())
        return say(QStringLiteral("正确答案多于 %1 道题，未设置").arg(sheets_.items()));
    entry_.setKeys(std::get<QStringList>(read));
}

void SheetWindow::importClassList() {
    const QString path = chooseClassList();
    if (path.isEmpty())
        return;
    // The list in the folder may be the teacher's own edit: it goes only when they say so.
    if (QFileInfo::exists(ClassListPath(sheets_.folder())) && !confirmListReplaced())
        return;
    const ClassListRead read = entry_.importClassList(path);
    const QString shown = QDir::toNativeSeparators(path);
    // These checks go from the file to its content: not there, not readable, then read but
    // refused. The number of students is told only when all three have passed.
    if (read.status == TallyRead::Status::Missing)
        return say(QStringLiteral("名单未导入：%1 不存在").arg(shown));
    if (read.status == TallyRead::Status::Failed)
        return say(QStringLiteral("名单未导入：%1 无法使用（%2）")
                       .arg(shown, DescribeStatus(read.failure)));
    if (read.refused())
        return say(QStringLiteral("名单未导入：") + ClassListProblemText(read, shown));
    say(QStringLiteral("已导入名单：%1 名学生，存为 名单.csv").arg(read.students.size()));
    tablesRefresh_->start();
}

void SheetWindow::markAbsent() {
    // Takes the same way through entry_ as a typed key. The tables are refreshed whatever comes of
    // it, which is harmless when no sheet was added.
    entry_.key(SheetKey::Absent);
    tablesRefresh_->start();
}

void SheetWindow::keysChanged() {
    // The window's copy comes first: showReport() below builds new figures from keys_, and with
    // the old keys they would be wrong until the next change.
    keys_ = sheets_.keys();
    reports_.clear();
    sheetFigures_.reset();
    showReport(reportItem_);
    tablesRefresh_->start();
}

void SheetWindow::showItems() {
    if (!itemsWindow_) {
        itemsWindow_ = new TableWindow(this, QStringLiteral("各题一览"));
        connect(itemsWindow_, &TableWindow::rowChosen, this, &SheetWindow::showItemChart);
    }
    // Filled before it is shown. It is not visible yet, so it is passed along to be counted as
    // wanted.
    refreshTables(itemsWindow_);
    ShowBeside(itemsWindow_, this);
}

void SheetWindow::showScores() {
    if (!scoresWindow_)
        scoresWindow_ = new TableWindow(this, QStringLiteral("成绩一览"));
    refreshTables(scoresWindow_);
    ShowBeside(scoresWindow_, this);
}

void SheetWindow::refreshTables(const QWidget *showing) {
    // Item files that wait after a paste would show counts short of the sheets: the rows are
    // made once they are saved.
    if (!sheets_.waiting().isEmpty())
        return;
    const auto show = [](TableWindow *window, const TableRows &rows) {
        window->setRows(rows.above, rows.header, rows.rows, rows.tinted);
    };
    // Hidden windows are skipped, so closing a table also saves the reading behind it; showing
    // names the window about to appear.
    const auto wanted = [showing](const QWidget *window) {
        return window && (window == showing || window->isVisible());
    };
    // The items' table reads every item file and 答卷.csv: made once for all that show it.
    std::optional<TableRows> items;
    // Read on first use and kept for this call alone, so the table and the chart show the same
    // rows and neither costs a read when not wanted.
    const auto itemRows = [&]() -> const TableRows & {
        if (!items)
            items = ItemsRowsOf(TestItemsTable(sheets_.folder(), sheets_.items()));
        return *items;
    };
    if (wanted(itemsWindow_))
        show(itemsWindow_, itemRows());
    if (wanted(scoresWindow_))
        show(scoresWindow_, ScoresRowsOf(ScoresOfTest(sheets_.folder()).out));
    if (testChart_ && (testChart_ == showing || testChart_->isVisible())) {
        auto *chart = static_cast<TestChartView *>(testChart_->chart());
        // The scale of the histogram runs by the number of items that have a key, not by all the
        // items of the test.
        ScoreHistogram histogram(int(KeyedItems(keys_)));
        for (const SheetRow &row : sheets_.rows()) {
            // Sheets taken back stay among the rows, so they must be passed over here or they
            // would count as scores.
            if (!row.takenBack)
                histogram.add(SheetScore(row, keys_));
        }
        const ScoreFigures scores = ScoreFiguresOf(sheets_.rows(), keys_);
        chart->setScores(histogram.bands(), scores.mean, scores.deviation);
        const TableRows &rows = itemRows();
        // A cell that is no number, or a column the header lacks, gives no value instead of 0, so
        // the chart is not handed a false zero. indexOf() then gives -1, and value(-1) an empty
        // string.
        const auto figure = [&rows](const QStringList &row, const QString &column) {
            bool number = false;
            const double value = row.value(rows.header.indexOf(column)).toDouble(&number);
            return number ? std::optional<double>(value) : std::nullopt;
        };
        QList<TestChartView::ItemPoint> points;
        for (qsizetype item = 0; item < rows.rows.size(); ++item)
            points << TestChartView::ItemPoint{int(item),
                                               figure(rows.rows[item], QStringLiteral("正确率")),
                                               figure(rows.rows[item], QStringLiteral("区分度"))};
        chart->setItems(points);
    }
}

void SheetWindow::showTestChart() {
    if (!testChart_)
        testChart_ =
            new ChartWindow(this, QFileInfo(sheets_.folder()).fileName(), new TestChartView);
    refreshTables(testChart_);
    testChart_->showBeside();
}

void SheetWindow::showItemChart(int item) {
    // One item's chart is open at a time: choosing another row replaces it, and on the first call
    // there is nothing to delete. refreshTables() does not touch this window, so it keeps the
    // figures it was opened with.
    delete chartWindow_;
    chartWindow_ = new ChartWindow(this, itemName(item));
    const ReportTexts texts = reportOf(item);
    chartWindow_->view()->setCounts(texts.counts);
    chartWindow_->view()->setAnalysis(texts.analysis);
    chartWindow_->view()->setGroups(texts.groups);
    chartWindow_->showBeside();
}

void SheetWindow::keysNotSet(const StoreStatus &status) {
    say(QStringLiteral("正确答案未设置，各题保持原样：%1").arg(DescribeStatus(status)));
}

void SheetWindow::showNotice() {
    QStringList lines;
    // The order is that of the lines on screen, the latest message last. With all four empty the
    // bar is given an empty text.
    for (const QString &line : {progress_, heldText_, soundProblem_, said_}) {
        if (!line.isEmpty())
            lines << line;
    }
    const QString text = lines.join(u'\n');
    notice_->show(text, {});
    notice_->fit(width() - 24);
}

void SheetWindow::exportTest() {
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QStringLiteral("/%1-%2.xlsx")
                                  .arg(QFileInfo(sheets_.folder()).fileName(),
                                       FileTimeStamp(QDateTime::currentDateTime()));
    QString path = chooseExportFile(suggested);
    if (path.isEmpty())
        return;
    // The tables read the item files: a paste's that wait are saved first.
    sheets_.bringWaiting();
    itemsSaved(sheets_.held());
    // The ending of the name decides the format: marks.CSV is written as CSV, marks becomes
    // marks.xlsx, and a name with some other ending is kept and written as a workbook.
    const bool asCsv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (!asCsv && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    const std::optional<QString> why = asCsv ? WriteTestCsvFiles(sheets_.folder(), path)
                                             : WriteTestWorkbook(sheets_.folder(), path);
    if (why)
        ShowMessage(this, QMessageBox::Warning, QStringLiteral("Zelvora"),
                    QStringLiteral("无法导出整卷：\n%1").arg(*why));
    else
        say(QStringLiteral("已导出整卷到 %1").arg(QDir::toNativeSeparators(path)));
}

QString SheetWindow::helpText() const {
    QStringList lines{
        QStringLiteral("A–D 或 1–4：这一题的答案，然后到下一题；最后一题后记录这张答卷"),
        QStringLiteral("空格：这一题未作答"),
        QStringLiteral("Backspace：回到上一题"),
        QStringLiteral("Enter：提前记录这张答卷，其余题未作答"),
        QStringLiteral("Esc：放弃手上的这张答卷"),
        QStringLiteral("Ctrl+Z：先清除手上的答卷，再撤销上一张（或上一次粘贴的全部答卷）"),
        QStringLiteral("Ctrl+Y：恢复撤销的答卷"),
        QStringLiteral("Shift+Insert：粘贴答卷，一行一张；表格的一行里每格一题"),
        QStringLiteral("右键：菜单"),
    };
    // Taken from the actions themselves, so an entry added in the constructor appears here with
    // its key. The lines above cover the keys that answerKey() handles without an action.
    for (const QList<QAction *> &actions : {entries_, outside_}) {
        for (const QAction *entry : actions) {
            const QString key = entry->shortcut().toString(QKeySequence::NativeText);
            lines << (key.isEmpty() ? QStringLiteral("菜单") : key) + QStringLiteral("：") +
                         entry->text();
        }
    }
    return lines.join(u'\n');
}

void SheetWindow::showHelp() {
    ShowMessage(this, QMessageBox::Information, QStringLiteral("Zelvora 帮助"), helpText());
}

void SheetWindow::contextMenuEvent(QContextMenuEvent *event) {
    QMenu menu(this);
    menu.addActions(entries_);
    menu.addSeparator();
    menu.addActions(outside_);
    menu.exec(event->globalPos());
}

// For an end by signal, when nobody may be there to answer a question: the answers are stored for
// the next start instead of being recorded or dropped. If that fails, they are shown with dashes
// for blanks so that they can be copied down, and the exit status becomes 1.
void SheetWindow::keepSheetInHand() {
    if (entry_.idle())
        return;
    const QString answers = entry_.sheet().answers();
    const StoreStatus kept = sheets_.holdInHand(answers);
    if (kept.ok())
        return;
    endedCleanly_ = false;
    ShowMessage(this, QMessageBox::Warning, QStringLiteral("Zelvora"),
                QStringLiteral("手上的第 %1 张答卷未能留到下次（%2），它的答案：%3")
                    .arg(sheets_.lastNumber() + 1)
                    .arg(DescribeStatus(kept), QString(answers).replace(u' ', u'-')));
}

bool SheetWindow::sheetInHandSettled() {
    if (entry_.idle())
        return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zelvora"),
                    QStringLiteral("手上的第 %1 张答卷还有 %2 个答案没有记录。")
                        .arg(sheets_.lastNumber() + 1)
                        .arg(entry_.sheet().answers().size()),
                    QMessageBox::NoButton, this);
    QPushButton *record = box.addButton(QStringLiteral("记录这张后结束"), QMessageBox::AcceptRole);
    QPushButton *giveUp =
        box.addButton(QStringLiteral("放弃这张后结束"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("继续录入"), QMessageBox::RejectRole);
    // Going on is both the default and what Esc means, so a stray key neither records nor drops
    // the sheet.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == record)
        entry_.key(SheetKey::RecordEarly);
    else if (box.clickedButton() == giveUp)
        entry_.key(SheetKey::GiveUp);
    // Asks the entry and not the button: recording can fail and leave the sheet in hand, and the
    // window must then stay open.
    return entry_.idle();
}

void SheetWindow::closeEvent(QCloseEvent *event) {
    // The sheet in hand is settled before anything is saved, because recording it can give the
    // item files more to save. On a signal there is no question and the close is never refused.
    if (EndingOnSignal()) {
        keepSheetInHand();
    } else if (!sheetInHandSettled()) {
        event->ignore();
        return;
    }
    sheets_.bringWaiting();
    sheets_.bringHeld();
    // The run ends after the last sheet has been recorded or given up, so that it covers the whole
    // session. On a signal the problem goes to standard error, where no box has to be closed.
    if (const QString unlogged = settleRuns(true); !unlogged.isEmpty()) {
        if (EndingOnSignal())
            std::fprintf(stderr, "%s\n", qPrintable(unlogged));
        else
            ShowMessage(this, QMessageBox::Warning, QStringLiteral("Zelvora"), unlogged);
    }
    // Held files do not stop the close, since their sheets are in 答卷.csv; they only turn the exit
    // status into 1.
    if (!sheets_.held().isEmpty()) {
        endedCleanly_ = false;
        QStringList items;
        for (const int item : sheets_.held().keys())
            items << itemName(item) + QStringLiteral(".ini");
        ShowMessage(
            this, QMessageBox::Warning, QStringLiteral("Zelvora"),
            QStringLiteral("%1 仍未保存。答卷已记在 答卷.csv，下次整卷录入这个文件夹时会补记。")
                .arg(items.join(QStringLiteral("、"))));
    }
    event->accept();
}
