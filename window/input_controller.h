#pragma once

#include "history/event_history.h"
#include "input_window.h"
#include "mRWINI.h"
#include "recovery/held_answers.h"
#include "recovery/recovery_file.h"
#include "recovery/recovery_mark.h"

#include <QString>

#include <functional>

// The event logic that turns typed answers into recorded ones. The input box holds at most
// four pending answers; a fifth records the leftmost, a commit records all of them, a clear
// discards them. After every change the report and last-input labels are rebuilt.
class InputController {
public:
    explicit InputController(InputWindow &window);

    // The character code that a keystroke into the input box may pass on: Backspace (8),
    // 1-4, A-D and a-d pass unchanged; every other code becomes 0, which discards it.
    static int filterKeyPress(int code);

    // The pending text upper-cased, then 1-4 replaced by A-D.
    static QString mappedText(const QString &pending);

    // text with the full-width answers an input method in full-width mode gives (Ａ–Ｄ, ａ–ｄ,
    // １–４) as the ASCII ones they stand for; every other character stays.
    static QString narrowAnswers(const QString &text);

    // KeyDown of the input box: key code 13 (Enter), whatever the shift state, commits.
    void keyDown(int keyCode);

    // Change of the input box. Full-width answers become their ASCII ones; characters that
    // cannot be recorded (a code below 64 or
    // beyond one byte once mapped) are dropped from the box. Beyond four characters, the
    // leftmost are recorded left to right until four remain, which stay in mapped form
    // with the caret at the end. The labels are refreshed once the box holds its final text.
    void text1Changed();

    // Records every pending answer left to right, refreshes, empties the box and saves the
    // note in its stored encoding (unless the window keeps the stored note). Run by Enter,
    // the OK button and closing the window.
    void CommitInput();

    // Empties the box without recording anything or saving the note.
    void clear();

    // Saves the note in its stored encoding (unless the window keeps the stored note). Run
    // when the note box loses the focus and when typing in it pauses.
    void saveNote();

    // Runs work, one handled event of the window, in one write batch of the tally file, so
    // the event costs one save, and returns how the batch ended (Nested inside another
    // event). When the batch could not save what the labels show (the save failed, or
    // another program's change came between), the labels are refreshed from the file. The
    // handlers above run through it themselves.
    // The window is told the result (InputWindow::eventHandled).
    mRWINI::Batch::Result handle(const std::function<void()> &work);
    // handle, with the labels refreshed at the end of work, for the tools that change the
    // tally.
    mRWINI::Batch::Result handleAndRefresh(const std::function<void()> &work);

    // Refreshes the labels from a look at the file that writes nothing (another machine's answers
    // came in): no event, so nothing held is tried again and no step begins.
    void refreshLabels();
    // What the report shows of the file's counts (see RefreshReport): the file's own unless set.
    CountsShown countsShown;
    // For an item file of a test keyed whole: what its test's sheets give it (see
    // RefreshReport).
    std::optional<SheetFigures> sheetFigures;
    // Given the letters typed (mapped to A to D), inside their event: true when another tool
    // took them (the second pass of a stack), which records none of them and leaves the box
    // empty; false, or unset, records them as always.
    std::function<bool(const QString &letters)> lettersTaken;

    // Inside an outermost event's batch, after its work, when the batch will save: what rides in
    // that save (the operators' figures), so that it costs no save of its own.
    std::function<void()> beforeSave;

    // How many answers this controller has recorded so far.
    int recordedAnswers() const { return recordedAnswers_; }
    // The letters of the answers recorded in events whose save failed and not saved since,
    // in order: the held answers.
    QString unsavedAnswers() const { return history_.held().letters; }

    // The events of this run: held answers, the steps that take back and put back act on (see
    // EventHistory).
    EventHistory &history() { return history_; }
    const HeldAnswers &held() const { return history_.held(); }
    bool heldWaitsForOperator() const { return history_.heldWaitsForOperator(); }
    // Tries the save again: an event of its own, which records what is held.
    void retrySave() { history_.retry(); }
    // Records what is held into the file as it is now, whatever another program made of it.
    void recordHeldIntoCurrentFile() { history_.recordHeldIntoCurrentFile(); }
    // Forgets what is held (放弃), with its steps, for good; refused, with why, while a file
    // torn by a failed save cannot be written whole.
    StoreStatus discardHeld() { return history_.giveUp(); }
    // Writes a file torn by a failed save whole again (see EventHistory::writeWhole).
    StoreStatus writeTornFileWhole() { return history_.writeWhole(); }
    // Takes the recovery mark out of the file once its entry has ended (see DropRecoveryMark).
    void dropRecoveryMark() {
        history_.runWithoutStep([] { DropRecoveryMark(); });
    }
    // The tally file's content with what is held recorded into it, as a save would write it;
    // nothing when the file cannot be read or the answers cannot be recorded. Writes nothing.
    std::optional<QByteArray> contentWithHeld();
    // Records answers (and, when given, the note) kept by an earlier run whose save failed,
    // as one event: held like any other when the save fails again. Returns why the answers
    // could not be recorded (a count that is not a numeral, say), or Ok once they are in the
    // file or held.
    // The save marks the entry recorded (see MarkEntryRecorded).
    StoreStatus recordRecovered(const RecoveryEntry &entry);
    // Runs work, an event that sets the key or a stack, as a step of that kind that take back
    // undoes whole.
    mRWINI::Batch::Result handleStep(StepKind kind, const QString &description,
                                     const std::function<void()> &work);

private:
    class FailureLog;

    void changeText1();
    void commit();
    void writeNote();
    void record(QChar letter, FailureLog &failures);
    void refresh();

    InputWindow &window_;
    int recordedAnswers_ = 0;
    // Events being handled now; an event inside another is part of it.
    int eventDepth_ = 0;
    EventHistory history_;
};
