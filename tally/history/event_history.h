#pragma once

#include "history/kept_sections.h"
#include "history/take_back.h"
#include "mRWINI.h"
#include "recovery/held_answers.h"
#include "store_status.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// What a step of the history did: recorded answers, set the answer key, started or ended a
// stack of sheets.
enum class StepKind { Answers, Key, Stack };

// One step of this run that can be taken back whole: the file before and after it (for a step
// whose answers are held, nothing: they are not in the file).
struct HistoryStep {
    StepKind kind = StepKind::Answers;
    // The answers it recorded, in order.
    QString letters;
    // For Key and Stack: what it set, in the window's words ("正确答案 ABCD").
    QString description;
    QByteArray before;
    QByteArray after;
    bool held = false;
};

// How a take back or a put back ended. A step that is refused stays where it was.
struct StepOutcome {
    enum class Code {
        Done,
        Nothing,          // no step to take back or put back
        ChangedElsewhere, // the tally has changed since the step, by another program
        NotSaved,         // the save failed (status says why); nothing changed
        Refused,          // the file could not be read (status says why)
    };
    Code code = Code::Nothing;
    StoreStatus status;
    HistoryStep step;
};

// The events of this run and what became of them: the steps that can be taken back (saved or
// held), the steps taken back that can be put back, and the answers held because their save
// failed. It alone decides what take back, put back, a retry, 记录到当前文件 and 放弃 do; each of
// them is an event of the window, run through runEvent, in one batch, and each checks the file
// for another program's change the same way: a step is taken back only while the file, its
// kept sections aside (see KeptSections), is what the step left, and put back only while it is
// what the step found. A step moves every section it changed but the bookkeeping, which stays
// as it is now; no feature's section is named here.
//
// Held answers go into the file at the start of the next event, as one change, only while the
// file holds what the first failing save started from (or when the operator asks for the file
// as it is now); a file that cannot be read is no change, and they wait for the next retry.
// Given up, held answers and their steps leave the history for good.
class EventHistory {
public:
    // Runs work as one handled event of the window (one batch, labels refreshed at its end) and
    // returns how its batch ended.
    using EventRunner = std::function<mRWINI::Batch::Result(const std::function<void()> &work)>;

    // writeNote writes the note box into the tally, for a held note; kept are the sections the
    // features keep beside the steps.
    EventHistory(EventRunner runEvent, std::function<void()> writeNote, KeptSections kept);

    // At the start of an outermost event, inside its batch, before its work.
    void beginEvent();
    // During the event: an answer recorded; the note written (changed: it differed from the
    // stored one); the event is a step of kind (Key, Stack), described so.
    void answerRecorded(QChar letter) { eventLetters_ += letter; }
    void noteWritten(bool changed) { eventWroteNote_ = eventWroteNote_ || changed; }
    void markStep(StepKind kind, const QString &description);
    // After the outermost event's batch has closed.
    void endEvent(const mRWINI::Batch::Result &result);

    const HeldAnswers &held() const { return held_; }
    // The recovery entry that now keeps what is held (empty: none could be written).
    void heldKeptIn(const QString &entryId) { held_.entryId = entryId; }
    // Another program has changed the file since the first failing save: held answers wait
    // for the operator.
    bool heldWaitsForOperator() const { return heldWaits_; }
    // Tries the save again: an event of its own, which records what is held.
    void retry();
    // Records what is held into the file as it is now, whatever another program made of it.
    void recordHeldIntoCurrentFile();
    // 放弃: forgets what is held, with its steps, for good. A file this run's failed save left
    // torn may hold some of them, so it is written whole first (see writeWhole); when that
    // fails, nothing is given up and its status says why.
    StoreStatus giveUp();
    // Writes the file that this run's failed save left torn as the run last had it whole, with
    // nothing held: Ok once the file is whole (also when it was), else why not.
    StoreStatus writeWhole();

    // The step take back and put back would act on; nullptr when there is none.
    const HistoryStep *nextTakeBack() const { return steps_.isEmpty() ? nullptr : &steps_.last(); }
    const HistoryStep *nextPutBack() const {
        return takenBack_.isEmpty() ? nullptr : &takenBack_.last();
    }
    StepOutcome takeBack();
    StepOutcome putBack();
    // The sections step changed, upper-cased, bar the bookkeeping (see KeptSections): what
    // taking it back and putting it back moves ("VERIFY" for a second pass's correction).
    QList<QByteArray> ownedSections(const HistoryStep &step) const;
    // With no step to take back: takes back the file's newest answer (see TakeBackAnswer), one
    // answer of the last answers, as the oldest step of the history, so that it is put back,
    // and forgotten by a later step, like any other. Returns what was taken back.
    std::shared_ptr<const TakeBackResult> takeBackEarlierAnswer();
    // Runs work, a change that is no step and records nothing held, as an event of its own.
    mRWINI::Batch::Result runWithoutStep(const std::function<void()> &work);
    // After a new tally: the steps before it are no longer in the file.
    void forgetSteps();

private:
    StepOutcome moveStep(const HistoryStep &step, bool back);
    // content without its kept sections: what a step is compared by.
    QByteArray comparedContent(const QByteArray &content) const;
    QByteArray withKeptSectionsOf(const QByteArray &wanted, const QByteArray &now,
                                  const QList<QByteArray> &owns) const;
    void keepEventStep(const mRWINI::Batch::Result &result);
    void holdAfter(const mRWINI::Batch::Result &result);
    void mergeRecordedHeld(const mRWINI::Batch::Result &result);

    EventRunner runEvent_;
    std::function<void()> writeNote_;
    KeptSections kept_;
    HeldAnswers held_;
    bool heldWaits_ = false;
    bool intoCurrentFile_ = false;
    QList<HistoryStep> steps_;
    QList<HistoryStep> takenBack_;
    // The file as the last event that could read it left it.
    TallyRead lastKnownFile_;

    // The outermost event being handled.
    // A take back or put back: records nothing held, makes no step of its own.
    bool navigating_ = false;
    // A held step put back: a step of its own, which keeps what else was taken back.
    bool keepTakenBack_ = false;
    QString eventLetters_;
    bool eventWroteNote_ = false;
    std::optional<StepKind> eventKind_;
    QString eventDescription_;
    // The file when the event began, and after the held answers it recorded.
    TallyRead eventStartedFrom_;
    std::optional<QByteArray> eventBefore_;
    std::shared_ptr<bool> heldRecorded_;
};
