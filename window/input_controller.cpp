#include "input_controller.h"

#include "add_sum.h"
#include "mRWINI.h"
#include "note_encoding.h"
#include "profile_format.h"
#include "report.h"
#include "sheet_stack.h"
#include "take_back.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr qsizetype maxPending = 4;

QString memoryOf(const TallyRead &file) {
    return mRWINI::ValueIn(file.content, QStringLiteral("Memory"), QStringLiteral("LastChoices"));
}
constexpr int enterKey = 13;

bool isRecordable(QChar typed) {
    const QString mapped = InputController::mappedText(QString(typed));
    return std::all_of(mapped.begin(), mapped.end(),
                       [](QChar c) { return ChoiceNumber(c).has_value(); });
}

} // namespace

// Collects the answers of one handled event that could not be recorded, and hands them to
// the window once, when the handling ends.
class InputController::FailureLog {
public:
    explicit FailureLog(InputWindow &window)
        : window_(window) {}
    ~FailureLog() {
        if (!failures_.isEmpty())
            window_.showRecordingFailures(failures_);
    }
    FailureLog(const FailureLog &) = delete;
    FailureLog &operator=(const FailureLog &) = delete;

    void add(const QString &letter, const StoreStatus &status) {
        for (RecordingFailure &failure : failures_) {
            if (failure.letter == letter && failure.status == status) {
                ++failure.answers;
                return;
            }
        }
        failures_.append({letter, status, 1});
    }

private:
    InputWindow &window_;
    QList<RecordingFailure> failures_;
};

InputController::InputController(InputWindow &window)
    : window_(window) {}

int InputController::filterKeyPress(int code) {
    const bool passes = code == 8 || (code >= '1' && code <= '4') || (code >= 'A' && code <= 'D') ||
                        (code >= 'a' && code <= 'd');
    return passes ? code : 0;
}

QString InputController::mappedText(const QString &pending) {
    QString mapped = pending.toUpper();
    for (QChar &c : mapped) {
        if (c >= u'1' && c <= u'4')
            c = QChar(char16_t(c.unicode() - u'1' + u'A'));
    }
    return mapped;
}

void InputController::keyDown(int keyCode) {
    if (keyCode == enterKey)
        CommitInput();
}

mRWINI::Batch::Result InputController::handle(const std::function<void()> &work) {
    mRWINI::Batch batch;
    const bool outermost = eventDepth_++ == 0;
    std::shared_ptr<bool> heldRecorded;
    const TallyRead startedFrom = mRWINI::FileAsRead();
    if (outermost) {
        eventAnswers_.clear();
        eventWroteNote_ = false;
        eventMemoryBefore_ = memoryOf(mRWINI::FileAsRead());
        if (!held_.isEmpty()) {
            heldRecorded = std::make_shared<bool>(false);
            recordHeld(std::exchange(heldIntoCurrentFile_, false), heldRecorded);
            if (!heldWaits_)
                eventMemoryBefore_ = (eventMemoryBefore_ + held_.letters).right(5);
        }
    }
    work();
    --eventDepth_;
    const mRWINI::Batch::Result result = batch.finish();
    if (result.outcome == mRWINI::Batch::Outcome::Remade ||
        result.outcome == mRWINI::Batch::Outcome::Failed) {
        const mRWINI::Batch refreshing;
        refresh();
    }
    if (outermost) {
        keepStep(result, startedFrom, heldRecorded && *heldRecorded);
        holdAfter(result, heldRecorded && *heldRecorded);
        window_.eventHandled(result);
    }
    return result;
}

void InputController::recordHeld(bool intoCurrentFile, const std::shared_ptr<bool> &recorded) {
    heldWaits_ = !intoCurrentFile && !IsSameFile(mRWINI::FileAsRead(), held_.startedFrom);
    if (heldWaits_)
        return;
    // Made again on another program's content, the held answers wait for the operator.
    mRWINI::Change(
        int(held_.letters.size()),
        [letters = held_.letters, startedFrom = held_.startedFrom, intoCurrentFile, recorded] {
            *recorded = false;
            if (!intoCurrentFile && !IsSameFile(mRWINI::FileAsRead(), startedFrom))
                return StoreStatus::of(StoreStatus::Code::ChangedElsewhere);
            const StoreStatus status = RecordAnswers(letters);
            *recorded = status.ok();
            return status;
        });
    if (held_.noteUnsaved)
        writeNote();
}

void InputController::holdAfter(const mRWINI::Batch::Result &result, bool heldRecorded) {
    const bool fileRead = result.file.status != TallyRead::Status::Failed;
    if (result.outcome == mRWINI::Batch::Outcome::Failed) {
        // A file that could not be read at all is taken to hold what it held last.
        if (held_.isEmpty()) {
            held_.startedFrom = fileRead ? result.file : lastKnownFile_;
            held_.firstFailure = QDateTime::currentDateTime();
        }
        if (fileRead)
            lastKnownFile_ = result.file;
        held_.letters += eventAnswers_;
        held_.noteUnsaved = held_.noteUnsaved || eventWroteNote_;
        return;
    }
    if (fileRead && result.outcome != mRWINI::Batch::Outcome::Nested)
        lastKnownFile_ = result.file;
    if (heldRecorded) {
        held_ = HeldAnswers();
        heldWaits_ = false;
    } else if (!held_.isEmpty() && result.saved()) {
        // The file has been saved since, but without the held answers: it has changed.
        heldWaits_ = true;
    }
}

void InputController::keepStep(const mRWINI::Batch::Result &result, const TallyRead &startedFrom,
                               bool heldRecorded) {
    using Outcome = mRWINI::Batch::Outcome;
    // Steps are taken back on the file this program left; another program's change, found
    // when an event begins or while it saves, ends them.
    if (result.outcome == Outcome::Remade ||
        (!steps_.isEmpty() && !IsSameFile(startedFrom, lastSaved_))) {
        steps_.clear();
        putBack_.clear();
    }
    if (result.saved())
        lastSaved_ = result.file;
    if (heldRecorded && result.saved()) {
        for (Step &step : steps_)
            step.held = false;
    }
    if (eventAnswers_.isEmpty() || result.outcome == Outcome::Remade)
        return;
    steps_ << Step{eventAnswers_, eventMemoryBefore_, result.outcome == Outcome::Failed};
    putBack_.clear();
}

InputController::StepResult InputController::takeBackStep(StoreStatus *status) {
    if (steps_.isEmpty())
        return StepResult::Nothing;
    Step step = steps_.last();
    if (step.held) {
        // Held answers are not in the file: they are only let go.
        held_.letters.chop(step.letters.size());
        steps_.removeLast();
        putBack_ << step;
        window_.eventHandled({mRWINI::Batch::Outcome::Unchanged, {}, false, 0, lastKnownFile_});
        return StepResult::Done;
    }
    StepResult outcome = StepResult::Done;
    const mRWINI::Batch::Result result = handleAndRefresh([&] {
        if (!IsSameFile(mRWINI::FileAsRead(), lastSaved_)) {
            outcome = StepResult::ChangedElsewhere;
            return;
        }
        const std::optional<SheetStack> stack = ReadSheetStack();
        step.stackLowered = stack ? std::min<qint64>(stack->done, step.letters.size()) : 0;
        *status = TakeBackAnswers(step.letters, step.memoryBefore);
        if (!status->ok())
            outcome = StepResult::Refused;
    });
    if (outcome != StepResult::Done)
        return outcome;
    if (result.outcome == mRWINI::Batch::Outcome::Failed)
        return StepResult::NotSaved;
    steps_.removeLast();
    putBack_ << step;
    return StepResult::Done;
}

InputController::StepResult InputController::putBackStep() {
    if (putBack_.isEmpty())
        return StepResult::Nothing;
    const Step step = putBack_.takeLast();
    QList<Step> remaining = putBack_;
    handleAndRefresh([&] {
        if (RecordAnswers(step.letters).ok()) {
            eventAnswers_ += step.letters;
            UncountStackAnswers(step.letters.size() - step.stackLowered);
        }
    });
    // Recording it again is a new event, which would forget what else was taken back.
    putBack_ = remaining;
    return StepResult::Done;
}

void InputController::retrySave() {
    handleAndRefresh([] {});
}

void InputController::recordHeldIntoCurrentFile() {
    heldIntoCurrentFile_ = true;
    retrySave();
}

void InputController::discardHeld() {
    held_ = HeldAnswers();
    heldWaits_ = false;
}

std::optional<QByteArray> InputController::contentWithHeld() {
    mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
    if (!RecordAnswers(held_.letters).ok())
        return std::nullopt;
    if (held_.noteUnsaved)
        writeNote();
    return mRWINI::ReadIniFile();
}

StoreStatus InputController::recordRecovered(const QString &letters,
                                             const std::optional<QString> &note) {
    StoreStatus recorded;
    handleAndRefresh([&] {
        recorded = RecordAnswers(letters);
        if (recorded.ok())
            eventAnswers_ += letters;
        if (note) {
            mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"), EncodeNote(*note));
            eventWroteNote_ = true;
        }
    });
    return recorded;
}

mRWINI::Batch::Result InputController::handleAndRefresh(const std::function<void()> &work) {
    return handle([this, &work] {
        struct RefreshAtEnd {
            InputController &controller;
            ~RefreshAtEnd() { controller.refresh(); }
        } refreshAtEnd{*this};
        work();
    });
}

void InputController::text1Changed() {
    handle([this] { changeText1(); });
}

void InputController::changeText1() {
    const QString pending = window_.text1();
    QString recordable;
    std::copy_if(pending.begin(), pending.end(), std::back_inserter(recordable), isRecordable);
    if (recordable.size() != pending.size()) {
        window_.setText1(recordable);
        window_.setText1Caret(window_.text1().size());
        return;
    }

    FailureLog failures(window_);
    const QString mapped = mappedText(pending);
    if (mapped.size() > maxPending) {
        // The excess is recorded in a loop rather than one nested change per character, so
        // a long paste costs no stack depth.
        for (qsizetype i = 0; i < mapped.size() - maxPending; ++i)
            record(mapped[i], failures);
        // The nested change handling of the shortened box has refreshed the labels with it.
        window_.setText1(mapped.right(maxPending));
        window_.setText1Caret(window_.text1().size());
        return;
    }
    refresh();
}

void InputController::CommitInput() {
    handle([this] { commit(); });
}

void InputController::commit() {
    FailureLog failures(window_);
    for (const QChar c : mappedText(window_.text1()))
        record(c, failures);
    refresh();
    window_.setText1(QString());
    writeNote();
}

void InputController::saveNote() {
    handle([this] { writeNote(); });
}

void InputController::writeNote() {
    if (window_.keepsStoredNote())
        return;
    const QString note = EncodeNote(window_.text2());
    // Only a note that differs from the stored one can be lost with a failed save.
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    const bool changes =
        !content || profile::findValue(*content, "Note", "Note") != note.toLocal8Bit();
    mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"), note);
    eventWroteNote_ = eventWroteNote_ || changes;
}

void InputController::clear() {
    handle([this] { window_.setText1(QString()); });
}

void InputController::record(QChar letter, FailureLog &failures) {
    const std::optional<quint8> choice = ChoiceNumber(letter);
    if (!choice)
        return;
    if (const StoreStatus status = AddSum(*choice); !status.ok()) {
        failures.add(QString(letter), status);
        return;
    }
    ++recordedAnswers_;
    eventAnswers_ += letter;
}

void InputController::refresh() {
    const ReportTexts texts = RefreshReport(window_.text1());
    window_.setLabel1Caption(texts.report);
    window_.setLabel2Caption(texts.lastInput);
    window_.reportRefreshed(texts);
}
