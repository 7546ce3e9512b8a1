#pragma once

#include "held_answers.h"
#include "input_window.h"
#include "mRWINI.h"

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

    // KeyDown of the input box: key code 13 (Enter), whatever the shift state, commits.
    void keyDown(int keyCode);

    // Change of the input box. Characters that cannot be recorded (a code below 64 or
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

    // How many answers this controller has recorded so far.
    int recordedAnswers() const { return recordedAnswers_; }
    // The letters of the answers recorded in events whose save failed and not saved since,
    // in order: the held answers.
    QString unsavedAnswers() const { return held_.letters; }

    // Answers (and the note) whose save failed, held until a save works. Every event first
    // records them, then its own answers, in one batch, while the file holds the bytes the
    // first failing save started from; once another program has changed it, they wait for
    // the operator (heldWaitsForOperator).
    const HeldAnswers &held() const { return held_; }
    bool heldWaitsForOperator() const { return heldWaits_; }
    // Tries the save again: an event of its own, which records what is held.
    void retrySave();
    // Records what is held into the file as it is now, whatever another program made of it.
    void recordHeldIntoCurrentFile();
    // Forgets what is held.
    void discardHeld();
    // The tally file's content with what is held recorded into it, as a save would write it;
    // nothing when the file cannot be read or the answers cannot be recorded. Writes nothing.
    std::optional<QByteArray> contentWithHeld();
    // Records answers (and, when given, the note) kept by an earlier run whose save failed,
    // as one event: held like any other when the save fails again. Returns why the answers
    // could not be recorded (a count that is not a numeral, say), or Ok once they are in the
    // file or held.
    StoreStatus recordRecovered(const QString &letters, const std::optional<QString> &note);

    // The events of this run that recorded answers, held ones included, can be taken back
    // whole, newest first, and put back whole.
    enum class StepResult {
        Done,
        Nothing,          // no event to take back or put back
        ChangedElsewhere, // another program has changed the file since: refused
        NotSaved,         // the take back could not be saved: it stays recorded
        Refused,          // a stored count is not a numeral; status() says which
    };
    // The answers of the newest event that can be taken back, or 0 when there is none (before
    // this run's first event, answers are taken back one at a time from "LastChoices").
    int stepAnswers() const { return steps_.isEmpty() ? 0 : int(steps_.last().letters.size()); }
    // The answers of the newest event taken back, which put back would record again.
    int putBackAnswers() const {
        return putBack_.isEmpty() ? 0 : int(putBack_.last().letters.size());
    }
    StepResult takeBackStep(StoreStatus *status);
    StepResult putBackStep();
    // After a new tally: the events before it are no longer in the file.
    void forgetSteps() {
        steps_.clear();
        putBack_.clear();
    }

private:
    class FailureLog;

    void changeText1();
    void commit();
    void writeNote();
    void record(QChar letter, FailureLog &failures);
    void refresh();
    // At the start of an outermost event: records what is held, as one change, when the
    // file allows; *recorded tells, once the batch has closed, whether it went in.
    void recordHeld(bool intoCurrentFile, const std::shared_ptr<bool> &recorded);
    void holdAfter(const mRWINI::Batch::Result &result, bool heldRecorded);

    InputWindow &window_;
    int recordedAnswers_ = 0;
    // Events being handled now; an event inside another is part of it.
    int eventDepth_ = 0;
    // The letters the outermost event being handled has recorded, and whether it wrote the
    // note.
    QString eventAnswers_;
    bool eventWroteNote_ = false;
    HeldAnswers held_;
    bool heldWaits_ = false;
    // The file as the last event that could read it left it, and as this program last saved
    // it.
    TallyRead lastKnownFile_;
    TallyRead lastSaved_;
    struct Step {
        QString letters;
        QString memoryBefore;
        bool held = false;
        // What the take back counted off the open stack of sheets, which put back counts again.
        qint64 stackLowered = 0;
    };
    QList<Step> steps_;
    QList<Step> putBack_;
    // "LastChoices" when the outermost event being handled began, held answers recorded.
    QString eventMemoryBefore_;
    void keepStep(const mRWINI::Batch::Result &result, const TallyRead &startedFrom,
                  bool heldRecorded);
    // The next outermost event records what is held into the file as it is.
    bool heldIntoCurrentFile_ = false;
};
