#include "input_controller.h"

#include "add_sum.h"
#include "mRWINI.h"
#include "note_encoding.h"
#include "report.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace {

constexpr qsizetype maxPending = 4;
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
    if (outermost) {
        eventAnswers_.clear();
        eventWroteNote_ = false;
        if (!held_.isEmpty()) {
            heldRecorded = std::make_shared<bool>(false);
            recordHeld(std::exchange(heldIntoCurrentFile_, false), heldRecorded);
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
    if (held_.noteUnsaved && !window_.keepsStoredNote())
        mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"),
                         EncodeNote(window_.text2()));
    return mRWINI::ReadIniFile();
}

void InputController::recordRecovered(const QString &letters, const std::optional<QString> &note) {
    handleAndRefresh([&] {
        if (RecordAnswers(letters).ok())
            eventAnswers_ += letters;
        if (note) {
            mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"), EncodeNote(*note));
            eventWroteNote_ = true;
        }
    });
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
    mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"), EncodeNote(window_.text2()));
    eventWroteNote_ = true;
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
