/*
 * Turns what is typed into counts in the tally and keeps the labels in step. Events run their work
 * inside handle, which gathers the file changes in a batch and, when the outermost event ends,
 * reports the result to the history and then to the window. A change of the box filters it and
 * records what exceeds the pending limit; Enter records the rest and writes the note. Setting the
 * box from here can raise another change, so events nest and work must not take itself for the
 * outermost one.
 */
#include "input_controller.h"

#include "add_sum.h"
#include "answer_letters.h"
#include "history/kept_sections.h"
#include "history/take_back.h"
#include "mRWINI.h"
#include "note_encoding.h"
#include "profile_format.h"
#include "recovery/recovery_mark.h"
#include "report.h"
#include "stacks/sheet_stack.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Letters that may wait in the box; when more are there, the oldest are recorded without Enter.
constexpr qsizetype maxPending = 4;

constexpr int enterKey = 13;

// Checks the mapped text, so digits and small letters pass. Upper-casing can turn one character
// into two, hence the test over the whole result.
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
        // Equal failures are merged: three failed A's with the same status become one entry with
        // answers at 3.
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
    : window_(window)
    , history_([this](const std::function<void()> &work) { return handleAndRefresh(work); },
               [this] { writeNote(); }, TallyKeptSections()) {}

// Lets through backspace (8), 1 to 4 and A to D in either case; 0 drops the key. Enter is dropped
// here because keyDown handles it.
int InputController::filterKeyPress(int code) {
    const bool passes = code == 8 || (code >= '1' && code <= '4') || (code >= 'A' && code <= 'D') ||
                        (code >= 'a' && code <= 'd');
    return passes ? code : 0;
}

// Digits become letters by their distance from 1: '3' is 2 further, which gives C. Other
// characters are only upper-cased.
QString InputController::mappedText(const QString &pending) {
    QString mapped = pending.toUpper();
    for (QChar &c : mapped) {
        if (c >= u'1' && c <= u'4')
            c = QChar(char16_t(c.unicode() - u'1' + u'A'));
    }
    return mapped;
}

QString InputController::narrowAnswers(const QString &text) {
    QString narrow = text;
    for (QChar &c : narrow)
        c = NarrowAnswer(c);
    return narrow;
}

void InputController::keyDown(int keyCode) {
    if (keyCode == enterKey)
        CommitInput();
}

mRWINI::Batch::Result InputController::handle(const std::function<void()> &work) {
    mRWINI::Batch batch;
    // True for the first event on the stack alone. Nested ones leave the history and the window's
    // report to it.
    const bool outermost = eventDepth_++ == 0;
    if (outermost)
        history_.beginEvent();
    work();
    --eventDepth_;
    // Runs after the work but before the batch finishes, so what it writes is part of the same
    // save. It is skipped when nothing changed.
    if (outermost && beforeSave && mRWINI::BatchChanges())
        beforeSave();
    const mRWINI::Batch::Result result = batch.finish();
    // The labels were built from the content as the batch saw it, which no longer holds after
    // these outcomes, so they are read anew.
    if (result.outcome == mRWINI::Batch::Outcome::Remade ||
        result.outcome == mRWINI::Batch::Outcome::Failed) {
        const mRWINI::Batch refreshing;
        refresh();
    }
    if (outermost) {
        // The history comes first, so the window's handler finds it already up to date.
        history_.endEvent(result);
        window_.eventHandled(result);
    }
    return result;
}

mRWINI::Batch::Result InputController::handleStep(StepKind kind, const QString &description,
                                                  const std::function<void()> &work) {
    return handleAndRefresh([&] {
        history_.markStep(kind, description);
        work();
    });
}

// Puts the held answers and the unsaved note into a batch that is discarded, and reads the content
// in between; the file itself is not changed. Gives nothing when the answers cannot be recorded.
std::optional<QByteArray> InputController::contentWithHeld() {
    mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
    if (!RecordAnswers(held().letters).ok())
        return std::nullopt;
    if (held().noteUnsaved)
        writeNote();
    return mRWINI::ReadIniFile();
}

StoreStatus InputController::recordRecovered(const RecoveryEntry &entry) {
    StoreStatus recorded;
    handleAndRefresh([&] {
        // In the group they were typed in; an entry of 1.1.21 in none.
        recorded = RecordAnswers(entry.letters, entry.group);
        if (recorded.ok()) {
            // Marked in the same batch as the counts, so that the two are saved together and the
            // entry is not counted again.
            MarkEntryRecorded(entry.id);
            for (const QChar letter : entry.letters)
                history_.answerRecorded(letter);
        }
        if (entry.note) {
            mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"),
                             EncodeNote(*entry.note));
            history_.noteWritten(true);
        }
    });
    return recorded;
}

// The guard's destructor refreshes after the work, still inside the batch, so the labels include
// changes not yet saved.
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
    const QString narrow = narrowAnswers(pending);
    std::copy_if(narrow.begin(), narrow.end(), std::back_inserter(recordable), isRecordable);
    // Writing the filtered text back raises a nested change, which does the real handling: "axb"
    // becomes "ab" and passes this test the second time.
    if (recordable != pending) {
        window_.setText1(recordable);
        window_.setText1Caret(window_.text1().size());
        return;
    }

    FailureLog failures(window_);
    const QString mapped = mappedText(pending);
    // When the hook takes the letters they are not recorded. Empty text is not offered, so the
    // change raised by clearing the box ends quietly.
    if (lettersTaken && !mapped.isEmpty() && lettersTaken(mapped)) {
        window_.setText1(QString());
        return;
    }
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
    // Must come before the box is emptied, since the report is built from its text.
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
    // Content that cannot be read counts as changed, so a note that might be lost is not
    // overlooked.
    const bool changes =
        !content || profile::findValue(*content, "Note", "Note") != note.toLocal8Bit();
    mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"), note);
    history_.noteWritten(changes);
}

void InputController::clear() {
    handle([this] { window_.setText1(QString()); });
}

// A failed answer goes to failures and leaves the counter and the history alone, so a later undo
// cannot take back what was never counted.
void InputController::record(QChar letter, FailureLog &failures) {
    const std::optional<quint8> choice = ChoiceNumber(letter);
    if (!choice)
        return;
    if (const StoreStatus status = AddSum(*choice); !status.ok()) {
        failures.add(QString(letter), status);
        return;
    }
    ++recordedAnswers_;
    history_.answerRecorded(letter);
}

// For showing alone: the batch is discarded, so reading the report saves nothing.
void InputController::refreshLabels() {
    const mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
    refresh();
}

// Reads through the batch that is open, so callers hold one around it.
void InputController::refresh() {
    const ReportTexts texts = RefreshReport(window_.text1(), countsShown, sheetFigures);
    window_.setLabel1Caption(texts.report);
    window_.setLabel2Caption(texts.lastInput);
    window_.reportRefreshed(texts);
}
