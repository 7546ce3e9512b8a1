/*
 * Turns keys and handled events into sounds, and shows how many answers of the open stack are in.
 * Mode changes go through setMode, which stores the mode and opens or closes the output; at start
 * readSoundSetting takes the stored one instead. Cues pass through play, which opens the output on
 * demand, while problems come back through handlers and end up in soundNotice. refreshed supplies
 * the stack and count that keyTaken and eventHandled judge by, so it has to run before
 * eventHandled. Starting and ending a stack both go through changeStack.
 */
#include "heads_down/heads_down.h"

#include "heads_down/stack_line.h"
#include "input_controller.h"
#include "sound_loader.h"
#include "stacks/sheet_stack.h"
#include "stacks/stack_end.h"
#include "status_line.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QWidget>

HeadsDownEntry::HeadsDownEntry(QWidget *window, InputController &controller,
                               std::function<void(const QString &)> notify)
    : QObject(window)
    , window_(window)
    , controller_(controller)
    , notify_(std::move(notify))
    , line_(MakeStatusLine(window, QStringLiteral("StackLine"), false))
    , modes_(new QActionGroup(this)) {
    line_->setAccessibleDescription(QStringLiteral("本叠答题卡的张数和已输入的答案数"));

    soundOff = new QAction(QStringLiteral("关"), this);
    soundTones = new QAction(QStringLiteral("音调"), this);
    soundSpeech = new QAction(QStringLiteral("朗读"), this);
    for (QAction *action : {soundOff, soundTones, soundSpeech}) {
        action->setCheckable(true);
        modes_->addAction(action);
    }
    soundOff->setChecked(true);
    connect(soundOff, &QAction::triggered, this, [this] { setMode(SoundMode::Off); });
    connect(soundTones, &QAction::triggered, this, [this] { setMode(SoundMode::Tones); });
    connect(soundSpeech, &QAction::triggered, this, [this] { setMode(SoundMode::Speech); });

    // Adding the action to the window makes its shortcut work before a menu has been opened.
    const auto windowAction = [window](const QString &text, const QKeySequence &keys) {
        auto *action = new QAction(text, window);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        window->addAction(action);
        return action;
    };
    cycleSound = windowAction(QStringLiteral("切换声音提示"), QKeySequence(Qt::CTRL | Qt::Key_T));
    cycleSound->setWhatsThis(
        QStringLiteral("切换声音提示（关、音调、朗读；菜单中的“声音提示”也可选）"));
    connect(cycleSound, &QAction::triggered, this, [this] {
        SoundMode next = NextSoundMode(mode_);
        // Speech is passed over once checkSpeech has found it unavailable; until then its action
        // is enabled and the cycle may stop on it.
        if (next == SoundMode::Speech && !soundSpeech->isEnabled())
            next = NextSoundMode(next);
        setMode(next);
        // Heads down, the operator hears which mode it is now; the notice says it too.
        const QString name = next == SoundMode::Tones    ? QStringLiteral("音调")
                             : next == SoundMode::Speech ? QStringLiteral("语音")
                                                         : QStringLiteral("关闭");
        notify_(QStringLiteral("声音：%1").arg(name));
        if (next == SoundMode::Tones)
            play(SoundCue::Recorded);
        else if (next == SoundMode::Speech && output_ && soundReady())
            output_->speak(name);
    });
    startStack = windowAction(QStringLiteral("本叠张数…"), QKeySequence(Qt::CTRL | Qt::Key_B));
    startStack->setWhatsThis(QStringLiteral("本叠张数…：开始一叠答题卡（输入张数）"));
    connect(startStack, &QAction::triggered, this, &HeadsDownEntry::startNewStack);
    endStack = windowAction(QStringLiteral("结束本叠"), QKeySequence());
    endStack->setEnabled(false);
    connect(endStack, &QAction::triggered, this, &HeadsDownEntry::endOpenStack);

    chooseStackSize = [window]() -> std::optional<int> {
        bool ok = false;
        const int size = QInputDialog::getInt(window, QStringLiteral("本叠张数"),
                                              QStringLiteral("本叠答题卡的张数（1–100000）："), 30,
                                              1, int(SheetStack::MaxSize), 1, &ok);
        return ok ? std::optional<int>(size) : std::nullopt;
    };
    loadSound = &LoadSoundOutput;
}

HeadsDownEntry::~HeadsDownEntry() {
    if (output_ && opened_)
        output_->close();
}

// mode_ is set directly rather than by setMode, so the setting just read is not written back.
void HeadsDownEntry::readSoundSetting() {
    mode_ = ReadSoundMode();
    showMode();
    if (mode_ != SoundMode::Off)
        soundReady();
    if (mode_ == SoundMode::Speech)
        checkSpeech();
}

void HeadsDownEntry::addEntries(QMenu *menu) {
    // Made on the first menu, not at start: a menu is a window of its own.
    if (!soundMenu_) {
        // Kept for later menus: each call adds this same submenu, which the window owns because
        // addMenu takes no ownership.
        soundMenu_ = new QMenu(QStringLiteral("声音提示（Ctrl+T 切换）"), window_);
        soundMenu_->addActions({soundOff, soundTones, soundSpeech});
        // Whether speech works is known once its engine has started, which opening the menu
        // does.
        connect(soundMenu_, &QMenu::aboutToShow, this, &HeadsDownEntry::checkSpeech);
    }
    menu->addMenu(soundMenu_);
    menu->addActions({startStack, endStack});
}

void HeadsDownEntry::setMode(SoundMode mode) {
    // Turning sound on again tries the device again.
    if (mode_ == SoundMode::Off)
        soundProblem_.clear();
    mode_ = mode;
    WriteSoundMode(mode);
    showMode();
    emit shownChanged();
    if (mode == SoundMode::Off) {
        // The output stays loaded, so sound turned on again only has to be opened; the exchange
        // keeps close from running twice.
        if (output_ && std::exchange(opened_, false))
            output_->close();
        return;
    }
    if (mode == SoundMode::Speech)
        checkSpeech();
    soundReady();
}

void HeadsDownEntry::showMode() {
    QAction *checked = mode_ == SoundMode::Tones    ? soundTones
                       : mode_ == SoundMode::Speech ? soundSpeech
                                                    : soundOff;
    // setChecked emits toggled and not triggered, so this does not call setMode again; the group
    // unchecks the other two.
    checked->setChecked(true);
}

SoundOutput *HeadsDownEntry::loadedOutput(QString *reason) {
    if (!output_) {
        // A failed load leaves output_ null, so the next call tries again. The handlers are set
        // here, before open or startSpeech, so a problem reported within those calls is not lost.
        output_ = loadSound(reason);
        if (output_) {
            output_->setFailureHandler([this](const QString &why) { soundFailed(why); });
            output_->setSpeechHandler([this](const QString &why) { speechKnown(why); });
        }
    }
    return output_;
}

bool HeadsDownEntry::soundReady() {
    if (opened_)
        return true;
    QString reason;
    if (!loadedOutput(&reason)) {
        soundFailed(reason);
        return false;
    }
    // A device that cannot be opened says so through the failure handler, and the output
    // tries it again at later cues: it stays open.
    opened_ = true;
    output_->open();
    return true;
}

void HeadsDownEntry::soundFailed(const QString &reason) {
    // An empty reason clears the problem. The comparison keeps a device that fails at every cue
    // with the same reason from laying the window out each time.
    if (std::exchange(soundProblem_, reason) != reason)
        emit shownChanged();
}

QString HeadsDownEntry::soundNotice() const {
    if (mode_ != SoundMode::Off && !soundProblem_.isEmpty())
        return QStringLiteral("声音提示无法播放：%1。输入不受影响。").arg(soundProblem_);
    if (mode_ == SoundMode::Speech && !speechProblem_.isEmpty())
        return QStringLiteral("朗读不可用：%1。").arg(speechProblem_);
    return QString();
}

void HeadsDownEntry::checkSpeech() {
    // The flag is set before the engine starts, so the check runs once, however often the menu
    // opens.
    if (std::exchange(speechChecked_, true))
        return;
    QString reason;
    if (loadedOutput(&reason))
        output_->startSpeech();
    else
        speechKnown(reason);
}

void HeadsDownEntry::speechKnown(const QString &problem) {
    speechProblem_ = problem;
    const bool available = problem.isEmpty();
    // Only the action is disabled: mode_ may stay Speech, and then letters go unspoken while cues
    // such as Dropped are still played.
    soundSpeech->setEnabled(available);
    soundSpeech->setText(available ? QStringLiteral("朗读")
                                   : QStringLiteral("朗读（不可用：%1）").arg(problem));
    emit shownChanged();
}

void HeadsDownEntry::play(SoundCue cue) {
    if (mode_ != SoundMode::Off && soundReady())
        output_->play(cue);
}

// Judges the key by the count from the last refreshed, with + 1 for the key itself. In a stack of
// 30 with 29 counted, 30 > 30 is false and the letter sounds; with 30 counted, 31 > 30 is true and
// StackOver plays instead.
void HeadsDownEntry::keyTaken(QChar letter) {
    if (mode_ == SoundMode::Off)
        return;
    // A key beyond the stack is still a key pressed: it is taken, and says so.
    if (stack_ && counted_ + 1 > stack_->size) {
        play(SoundCue::StackOver);
        return;
    }
    if (mode_ == SoundMode::Speech) {
        if (soundSpeech->isEnabled() && output_)
            output_->speak(QString(letter));
        return;
    }
    play(LetterCue(char(letter.unicode())));
}

void HeadsDownEntry::keyDropped() {
    play(SoundCue::Dropped);
}

void HeadsDownEntry::refreshed(const ReportTexts &texts, qsizetype pending, qsizetype held) {
    stack_ = texts.stack;
    endStack->setEnabled(stack_.has_value());
    // Answers not yet recorded count too: with 27 done, 1 held and 2 pending the count is 30, and
    // the next key is beyond a stack of 30.
    counted_ = stack_ ? stack_->done + held + pending : 0;
    showLine();
}

void HeadsDownEntry::showLine() {
    const StackLine shown = stack_ ? StackLineFor(*stack_, counted_) : StackLine{endedLine_, true};
    if (ShowStatusLine(line_, shown.text, shown.warning))
        emit shownChanged();
}

// Plays at most one cue: failure first, then completion, then the plain recorded cue. Completion
// is a crossing: in a stack of 30, done going from 29 to 30 plays it, staying at 30 does not, and
// falling back to 29 arms it again.
void HeadsDownEntry::eventHandled(const mRWINI::Batch::Result &result, bool recorded,
                                  bool committed) {
    const std::optional<qint64> done = stack_ ? std::optional<qint64>(stack_->done) : std::nullopt;
    const bool completed =
        done && doneBefore_ && *doneBefore_ < stack_->size && *done == stack_->size;
    doneBefore_ = done;
    if (result.outcome == mRWINI::Batch::Outcome::Failed && recorded)
        play(SoundCue::Held);
    else if (completed)
        play(SoundCue::StackComplete);
    else if (committed && recorded && result.saved())
        play(SoundCue::Recorded);
}

void HeadsDownEntry::startNewStack() {
    // Heads down, the operator hears that the keys now go to a box.
    play(SoundCue::DialogOpened);
    const std::optional<int> size = chooseStackSize();
    // Cancelling changes nothing: the open stack and the line on how the last one ended both stay.
    if (!size)
        return;
    // A stack still open ends first, and says so when its count does not match.
    endedLine_.clear();
    std::optional<SheetStack> ended;
    if (!changeStack(
            QStringLiteral("开始本叠（%1 张）").arg(*size), [&] { StartSheetStack(*size); },
            &ended))
        return;
    if (ended) {
        if (const QString notice = StackEndNotice(*ended); !notice.isEmpty())
            notify_(notice);
    }
    notify_(QStringLiteral("本叠已开始：%1 张（Ctrl+Z 撤销）").arg(*size));
}

void HeadsDownEntry::endOpenStack() {
    std::optional<SheetStack> ended;
    const QString keyedBy = keyer ? keyer() : QString();
    if (changeStack(
            QStringLiteral("结束本叠"), [&keyedBy] { EndSheetStack(keyedBy); }, &ended) &&
        ended) {
        // The line keeps saying how the stack ended until the next one starts.
        endedLine_ = StackEndNotice(*ended);
        notify_(QStringLiteral("本叠已结束（Ctrl+Z 撤销）"));
    }
    // Needed here because endedLine_ is set only after the step; it shows once refreshed has
    // cleared stack_.
    showLine();
}

// Pending answers are committed first, as an event of their own; the stack's change is a step
// that Ctrl+Z takes back whole.
bool HeadsDownEntry::changeStack(const QString &what, const std::function<void()> &change,
                                 std::optional<SheetStack> *before) {
    controller_.CommitInput();
    // *before is read inside the step, after the commit and just ahead of the change, so it
    // reflects the answers committed above.
    const mRWINI::Batch::Result result = controller_.handleStep(StepKind::Stack, what, [&] {
        *before = ReadSheetStack();
        change();
    });
    return result.saved();
}
