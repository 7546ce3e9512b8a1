/*
 * Runs the second pass over a stack of answer sheets from the user's side and turns each outcome
 * into a status line text, a notice and a sound cue. Letters arrive through the controller's
 * lettersTaken hook, go one by one to VerifyLetter, and the step it returns decides what is said.
 * The pass itself lives in the stored file; state_ is a copy that is replaced only in
 * eventHandled, so it lags behind until the event has been handled. said_ carries the text of the
 * last letter over to that refresh, which puts it on the line.
 */
#include "verify/verify_entry.h"

#include "heads_down/heads_down.h"
#include "history/event_history.h"
#include "input_controller.h"
#include "status_line.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

VerifyEntry::VerifyEntry(QWidget *window, InputController &controller, HeadsDownEntry &headsDown,
                         std::function<void(const QString &)> notify)
    : QObject(window)
    , controller_(controller)
    , headsDown_(headsDown)
    , notify_(std::move(notify))
    , line_(MakeStatusLine(window, QStringLiteral("VerifyLine"), true)) {
    verifyStack = new QAction(QStringLiteral("核对本叠"), window);
    verifyStack->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    verifyStack->setShortcutContext(Qt::WindowShortcut);
    verifyStack->setShortcutVisibleInContextMenu(true);
    // The shortcut works only while the action belongs to a widget, so the window holds it even
    // when no menu shows it.
    window->addAction(verifyStack);
    verifyStack->setWhatsThis(QStringLiteral("核对本叠：把上一叠再输入一次，逐张比对"));
    connect(verifyStack, &QAction::triggered, this, &VerifyEntry::startPass);
    align = new QAction(QStringLiteral("按此对齐"), this);
    align->setEnabled(false);
    align->setWhatsThis(QStringLiteral("按此对齐：核对时似乎漏了或多了一张（核对中才有）"));
    connect(align, &QAction::triggered, this, &VerifyEntry::alignPass);
    // A true result tells the controller that the letters were used up here. The hook captures
    // this, so it must not be called after this object is gone.
    controller_.lettersTaken = [this](const QString &letters) { return takeLetters(letters); };
}

void VerifyEntry::addEntries(QMenu *menu) {
    menu->addAction(verifyStack);
    // Asked when the menu is filled, so a menu has to be filled afresh to follow the pass.
    if (align->isEnabled())
        menu->addAction(align);
}

void VerifyEntry::alignPass() {
    std::optional<VerifyAlignment> alignment;
    controller_.handleAndRefresh([&] {
        // Cleared before aligning, because sayEnd may set the closing text in the same event.
        said_.clear();
        alignment = AlignVerifyPass();
        // The letters taken again may have ended the pass.
        if (alignment && !ReadVerifyState()->active)
            sayEnd();
    });
    // Nothing could be aligned, so there is no sheet to name.
    if (!alignment)
        return;
    notify_(
        alignment->kind == VerifyAlignment::Kind::Missing
            ? QStringLiteral("已对齐：第 %1 张似乎漏了核对，已记下并跳过").arg(alignment->sheet)
            : QStringLiteral("已对齐：第 %1 张前似乎多输入了一张，已略去").arg(alignment->sheet));
}

bool VerifyEntry::takeOrPutBack(bool back) {
    if (back && running()) {
        // A correction of this pass is the history's step: it puts the pass back at its sheet.
        const EventHistory &history = controller_.history();
        // May be null when there is nothing to take back; the pass is then stopped instead.
        const HistoryStep *next = history.nextTakeBack();
        const std::optional<VerifyState> after =
            next && history.ownedSections(*next).contains("VERIFY") ? VerifyStateIn(next->after)
                                                                    : std::nullopt;
        // The step belongs to this pass only if undoing it leaves the same pass active. False then
        // hands Ctrl+Z on to the caller, and the pass keeps running.
        if (after && after->active && after->pass == state_->pass)
            return false;
        showingPass_ = false;
        controller_.handleAndRefresh([] { PauseVerifyPass(); });
        // position counts from 0 and the text from 1: position 4 in a stack of 30 reads "5 / 30".
        notify_(QStringLiteral("已停止核对，停在第 %1 / %2 张（Ctrl+Y 继续）")
                    .arg(state_->position + 1)
                    .arg(state_->letters.size()));
        return true;
    }
    if (back || !state_ || !state_->paused)
        return false;
    // keyed_ is kept, so the letters typed before the stop are shown again.
    showingPass_ = true;
    controller_.handleAndRefresh([] { ResumeVerifyPass(); });
    said_.clear();
    notify_(QStringLiteral("继续核对：第 %1 / %2 张")
                .arg(state_->position + 1)
                .arg(state_->letters.size()));
    return true;
}

// With "ABCDABC" keyed this shows "CDABC"; with fewer than five letters it shows them all.
std::optional<QString> VerifyEntry::lastInputShown() const {
    return showingPass_ ? std::optional<QString>(QStringLiteral("最后输入：") + keyed_.right(5))
                        : std::nullopt;
}

// Uses the same condition as the resuming branch of takeOrPutBack; change both together, or the
// offered text and the action part ways.
std::optional<QString> VerifyEntry::putBackText() const {
    return state_ && state_->paused ? std::optional<QString>(QStringLiteral("继续核对"))
                                    : std::nullopt;
}

void VerifyEntry::startPass() {
    // An open stack ends first, as starting a new one does.
    if (headsDown_.endStack->isEnabled())
        headsDown_.endStack->trigger();
    StoreStatus status;
    keyed_.clear();
    showingPass_ = true;
    controller_.handleAndRefresh([&] { status = StartVerifyPass(); });
    if (!status.ok()) {
        // NotALetter here stands for having no stack to verify, and gets its own text.
        notify_(status.code == StoreStatus::Code::NotALetter
                    ? QStringLiteral("没有可核对的一叠：请先用“本叠张数…”输入一叠")
                    : QStringLiteral("无法开始核对"));
        return;
    }
    said_.clear();
    headsDown_.dialogOpens();
    notify_(QStringLiteral("开始核对本叠：逐张再输入一次答案"));
}

bool VerifyEntry::takeLetters(const QString &letters) {
    if (!running())
        return false;
    for (const QChar letter : letters) {
        // Other characters are dropped but still count as taken: "AxD" verifies A and D, and x
        // goes nowhere else.
        if (letter >= u'A' && letter <= u'D')
            take(letter);
    }
    return true;
}

void VerifyEntry::take(QChar letter) {
    const std::optional<VerifyStep> step = VerifyLetter(letter);
    if (!step)
        return;
    // Added only after VerifyLetter accepted the letter, so an ignored one never shows as last
    // input.
    keyed_ += letter;
    // The callback is optional, and calling an empty std::function would throw.
    if (verified)
        verified(*step);
    if (step->finished)
        showingPass_ = false;
    switch (step->kind) {
    case VerifyStep::Kind::Matched:
        said_.clear();
        headsDown_.cue(SoundCue::Matched);
        break;
    case VerifyStep::Kind::Mismatched:
        // A skipped sheet takes precedence over the count of mismatches. Otherwise a run of 1 or 2
        // asks for the letter again, and from 3 on the text points to aligning, the same limit at
        // which eventHandled enables align.
        if (step->skipped)
            said_ = QStringLiteral("第 %1 张似乎漏了核对：菜单中的“按此对齐”可对齐，未作更正")
                        .arg(step->sheet);
        else if (step->run >= 3)
            said_ = QStringLiteral("可能漏了或多了一张（第 %1 张前后）：菜单中的“按此对齐”可对齐")
                        .arg(step->sheet);
        else
            said_ = QStringLiteral("第 %1 张不符，请再输入一次").arg(step->sheet);
        headsDown_.cue(SoundCue::Mismatched);
        break;
    case VerifyStep::Kind::Unmovable:
        said_.clear();
        notify_(QStringLiteral("第 %1 张无法更正：%2 的计数已为 0 或 %3 的计数已达上限，保留原答案")
                    .arg(step->sheet)
                    .arg(step->first, step->second));
        headsDown_.cue(SoundCue::Mismatched);
        break;
    // Nothing in the report changes, so the cue is that of a match; the slip appears only in the
    // closing figures.
    case VerifyStep::Kind::VerifierSlip:
        said_.clear();
        headsDown_.cue(SoundCue::Matched);
        break;
    case VerifyStep::Kind::OperatorSlip:
        said_.clear();
        // One answer moved from the first letter to the second: a step Ctrl+Z takes back.
        // The step changed the pass's state: taken back, [Verify] is as it was before it.
        controller_.history().markStep(StepKind::Stack,
                                       QStringLiteral("核对更正第 %1 张（%2 改为 %3）")
                                           .arg(step->sheet)
                                           .arg(step->first, step->second));
        notify_(QStringLiteral("第 %1 张录入失误：%2 已改为 %3（Ctrl+Z 撤销）")
                    .arg(step->sheet)
                    .arg(step->first, step->second));
        headsDown_.cue(SoundCue::Recorded);
        break;
    }
    // Comes after the switch so that the closing text replaces what the last letter said, and its
    // cue follows that letter's own.
    if (step->finished)
        sayEnd();
}

void VerifyEntry::sayEnd() {
    // Read afresh, since state_ does not yet contain the letter or alignment that ended the pass.
    const std::optional<VerifyState> state = ReadVerifyState();
    if (!state)
        return;
    const VerifyFigures figures = LastPassFigures(*state);
    // A sheet noted as not verified is a difference too.
    const qsizetype differences = state->differences.split(u';', Qt::SkipEmptyParts).size();
    // Said once, in the notice; the line keeps its figure.
    said_ = QStringLiteral("核对完毕：%1 张").arg(figures.sheets);
    // The error rate is slips per sheet: 2 slips in 40 sheets give 5.0%. With no sheets it is set
    // to 0.0 to avoid dividing by zero.
    notify_(QStringLiteral("核对结束：%1 张，%2 处不符（录入失误 %3，核对失误 %4），录入错误率 %5%")
                .arg(figures.sheets)
                .arg(differences)
                .arg(figures.slips)
                .arg(figures.verifierSlips)
                .arg(QString::number(
                    figures.sheets ? 100.0 * double(figures.slips) / double(figures.sheets) : 0.0,
                    'f', 1)));
    headsDown_.cue(SoundCue::StackComplete);
}

void VerifyEntry::eventHandled(const mRWINI::Batch::Result &result) {
    // After a failed read the previous state, line and align setting all stay as they were.
    if (result.file.status != TallyRead::Status::Read)
        return;
    state_ = VerifyStateIn(result.file.content);
    showingPass_ = running();
    align->setEnabled(state_ && state_->active && (state_->run >= 3 || state_->skipped));
    if (state_ && state_->active) {
        // During an active pass, text left in said_ is a mismatch message, so it replaces the
        // progress text and is shown as a warning.
        const bool warning = !said_.isEmpty();
        show(warning ? said_
                     : QStringLiteral("核对：第 %1 / %2 张")
                           .arg(state_->position + 1)
                           .arg(state_->letters.size()),
             warning);
    } else if (state_ && state_->paused) {
        show(QStringLiteral("核对已停止：第 %1 / %2 张（Ctrl+Y 继续）")
                 .arg(state_->position + 1)
                 .arg(state_->letters.size()),
             false);
    } else {
        // The end of a pass stays on the line until the next event that is not of the pass.
        show(said_, false);
        said_.clear();
    }
}

void VerifyEntry::show(const QString &text, bool warning) {
    // The signal goes out only when ShowStatusLine reports true, which spares the window needless
    // layouts.
    if (ShowStatusLine(line_, text, warning))
        emit shownChanged();
}
