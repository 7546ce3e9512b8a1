#include "history/event_history.h"

#include "profile_format.h"
#include "recovery/recovery_mark.h"

#include <QDateTime>

#include <algorithm>

namespace {

bool isAmong(const QList<QByteArrayView> &sections, QByteArrayView name) {
    return std::any_of(sections.cbegin(), sections.cend(), [name](QByteArrayView section) {
        return section.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// content with its section as now has it, in its place (after all others when content has
// none; gone when now has none), so that the file's layout stays as the step found it.
QByteArray withSectionOf(const QByteArray &content, const QByteArray &now, QByteArrayView section) {
    const QByteArray text = profile::sectionText(now, section);
    const QByteArray old = profile::sectionText(content, section);
    if (old.isEmpty()) {
        if (text.isEmpty())
            return content;
        return content + (content.isEmpty() || content.endsWith('\n') ? "" : "\n") + text;
    }
    QByteArray result = content;
    return result.replace(result.indexOf(old), old.size(), text);
}

} // namespace

EventHistory::EventHistory(EventRunner runEvent, std::function<void()> writeNote, KeptSections kept)
    : runEvent_(std::move(runEvent))
    , writeNote_(std::move(writeNote))
    , kept_(std::move(kept)) {}

QByteArray EventHistory::comparedContent(const QByteArray &content) const {
    return profile::withoutSections(content, kept_.bookkeeping + kept_.progress);
}

// Worked out when the step moves, never while the operator types.
QList<QByteArray> EventHistory::ownedSections(const HistoryStep &step) const {
    QList<QByteArray> names = profile::sectionNames(step.before);
    for (const QByteArray &name : profile::sectionNames(step.after)) {
        if (!names.contains(name))
            names << name;
    }
    QList<QByteArray> changed;
    for (const QByteArray &name : names) {
        if (!isAmong(kept_.bookkeeping, name) &&
            profile::sectionText(step.before, name) != profile::sectionText(step.after, name))
            changed << name;
    }
    return changed;
}

// wanted, with the kept sections that the step does not own as they are now: a step never
// takes the note back, nor the events sent since, nor the sheets verified since.
QByteArray EventHistory::withKeptSectionsOf(const QByteArray &wanted, const QByteArray &now,
                                            const QList<QByteArray> &owns) const {
    QByteArray kept = wanted;
    for (const QByteArrayView section : kept_.bookkeeping + kept_.progress) {
        if (owns.contains(section.toByteArray().toUpper()))
            continue;
        kept = withSectionOf(kept, now, section);
    }
    return kept;
}

void EventHistory::beginEvent() {
    eventLetters_.clear();
    eventWroteNote_ = false;
    eventKind_.reset();
    eventDescription_.clear();
    heldRecorded_.reset();
    eventStartedFrom_ = mRWINI::FileAsRead();
    const bool intoCurrentFile = std::exchange(intoCurrentFile_, false);
    // A file that cannot be read is no change of another program's: held answers wait for the
    // next retry.
    if (!held_.isEmpty() && !navigating_ && eventStartedFrom_.status != TallyRead::Status::Failed) {
        heldWaits_ = !intoCurrentFile && !IsSameFile(eventStartedFrom_, held_.startedFrom);
        if (!heldWaits_) {
            heldRecorded_ = std::make_shared<bool>(false);
            // Made again on another program's content, the held answers wait for the operator.
            mRWINI::Change(int(held_.letters.size()), [held = held_, intoCurrentFile,
                                                       recorded = heldRecorded_] {
                *recorded = false;
                if (!intoCurrentFile && !IsSameFile(mRWINI::FileAsRead(), held.startedFrom))
                    return StoreStatus::of(StoreStatus::Code::ChangedElsewhere);
                const StoreStatus status = RecordAnswers(held.letters);
                *recorded = status.ok();
                if (status.ok())
                    MarkEntryRecorded(held.entryId);
                return status;
            });
            if (held_.noteUnsaved)
                writeNote_();
        }
    }
    eventBefore_ = mRWINI::ReadIniFile();
}

void EventHistory::markStep(StepKind kind, const QString &description) {
    eventKind_ = kind;
    eventDescription_ = description;
}

void EventHistory::endEvent(const mRWINI::Batch::Result &result) {
    if (result.outcome == mRWINI::Batch::Outcome::Remade) {
        // Another program's change came between: no step of this run chains to the file now.
        forgetSteps();
    } else if (!navigating_) {
        // Another program's change found when the event began ends the steps too; a file that
        // could not be read says nothing.
        const auto saved = std::find_if(steps_.crbegin(), steps_.crend(),
                                        [](const HistoryStep &step) { return !step.held; });
        const HistoryStep *newest = saved == steps_.crend() ? nullptr : &*saved;
        if (newest && eventStartedFrom_.status != TallyRead::Status::Failed &&
            comparedContent(eventStartedFrom_.content) != comparedContent(newest->after))
            forgetSteps();
    }
    mergeRecordedHeld(result);
    if (!navigating_)
        keepEventStep(result);
    holdAfter(result);
}

// Held answers recorded by this event become one saved step, their held steps with it.
void EventHistory::mergeRecordedHeld(const mRWINI::Batch::Result &result) {
    if (!heldRecorded_ || !*heldRecorded_ || !result.saved())
        return;
    QList<HistoryStep> kept;
    for (const HistoryStep &step : steps_) {
        if (!step.held)
            kept << step;
    }
    if (eventBefore_) {
        HistoryStep merged;
        merged.letters = held_.letters;
        merged.before = eventStartedFrom_.content;
        merged.after = *eventBefore_;
        kept << merged;
    }
    steps_ = kept;
}

void EventHistory::keepEventStep(const mRWINI::Batch::Result &result) {
    using Outcome = mRWINI::Batch::Outcome;
    const bool isStep = !eventLetters_.isEmpty() || eventKind_;
    if (!isStep || result.outcome == Outcome::Remade || result.outcome == Outcome::Nested)
        return;
    HistoryStep step;
    step.kind = eventKind_.value_or(StepKind::Answers);
    step.letters = eventLetters_;
    step.description = eventDescription_;
    if (result.outcome == Outcome::Failed) {
        // Only answers are held; a setting that was not saved is no step.
        if (eventLetters_.isEmpty())
            return;
        step.kind = StepKind::Answers;
        step.held = true;
    } else {
        if (!eventBefore_ || comparedContent(*eventBefore_) == comparedContent(result.file.content))
            return;
        step.before = *eventBefore_;
        step.after = result.file.content;
    }
    steps_ << step;
    if (!std::exchange(keepTakenBack_, false))
        takenBack_.clear();
}

void EventHistory::holdAfter(const mRWINI::Batch::Result &result) {
    const bool fileRead = result.file.status != TallyRead::Status::Failed;
    const bool heldRecorded = heldRecorded_ && *heldRecorded_;
    if (result.outcome == mRWINI::Batch::Outcome::Failed) {
        // A file that could not be read at all is taken to hold what it held last.
        if (held_.isEmpty()) {
            held_.startedFrom = fileRead ? result.file : lastKnownFile_;
            held_.firstFailure = QDateTime::currentDateTime();
        }
        if (fileRead)
            lastKnownFile_ = result.file;
        held_.letters += eventLetters_;
        held_.noteUnsaved = held_.noteUnsaved || eventWroteNote_;
        return;
    }
    if (fileRead && result.outcome != mRWINI::Batch::Outcome::Nested)
        lastKnownFile_ = result.file;
    if (heldRecorded) {
        held_ = HeldAnswers();
        heldWaits_ = false;
    } else if (!held_.isEmpty() && result.saved() && !navigating_) {
        // The file has been saved since, but without the held answers: it has changed.
        heldWaits_ = true;
    }
}

void EventHistory::retry() {
    runEvent_([] {});
}

void EventHistory::recordHeldIntoCurrentFile() {
    intoCurrentFile_ = true;
    retry();
}

StoreStatus EventHistory::writeWhole() {
    if (!mRWINI::LeftTorn())
        return {};
    // The store takes its own torn bytes for the file they tore, so a save of no change writes
    // that file whole.
    const mRWINI::Batch::Result result = runWithoutStep([] {});
    return mRWINI::LeftTorn() ? result.status : StoreStatus();
}

mRWINI::Batch::Result EventHistory::runWithoutStep(const std::function<void()> &work) {
    navigating_ = true;
    const mRWINI::Batch::Result result = runEvent_(work);
    navigating_ = false;
    return result;
}

std::shared_ptr<const TakeBackResult> EventHistory::takeBackEarlierAnswer() {
    std::shared_ptr<const TakeBackResult> taken;
    const mRWINI::Batch::Result result = runWithoutStep([&taken] { taken = TakeBackAnswer(); });
    // Only what the file lost can be put back.
    if (taken->taken && result.outcome == mRWINI::Batch::Outcome::Saved && eventBefore_) {
        HistoryStep step;
        step.letters = taken->letter;
        step.before = result.file.content;
        step.after = *eventBefore_;
        takenBack_ << step;
    }
    return taken;
}

StoreStatus EventHistory::giveUp() {
    if (const StoreStatus whole = writeWhole(); !whole.ok())
        return whole;
    held_ = HeldAnswers();
    heldWaits_ = false;
    const auto isHeld = [](const HistoryStep &step) { return step.held; };
    steps_.removeIf(isHeld);
    takenBack_.removeIf(isHeld);
    return {};
}

void EventHistory::forgetSteps() {
    steps_.removeIf([](const HistoryStep &step) { return !step.held; });
    takenBack_.clear();
}

StepOutcome EventHistory::takeBack() {
    if (steps_.isEmpty())
        return {};
    const HistoryStep step = steps_.last();
    if (step.held) {
        // Held answers are not in the file: they are only let go.
        held_.letters.chop(step.letters.size());
        if (held_.isEmpty()) {
            held_ = HeldAnswers();
            heldWaits_ = false;
        }
        steps_.removeLast();
        takenBack_ << step;
        return {StepOutcome::Code::Done, StoreStatus(), step};
    }
    const StepOutcome outcome = moveStep(step, true);
    if (outcome.code == StepOutcome::Code::Done) {
        steps_.removeLast();
        takenBack_ << step;
    }
    return outcome;
}

StepOutcome EventHistory::putBack() {
    if (takenBack_.isEmpty())
        return {};
    const HistoryStep step = takenBack_.last();
    if (step.held) {
        // Recorded again as the event it was: saved now, or held again.
        takenBack_.removeLast();
        keepTakenBack_ = true;
        runEvent_([this, &step] {
            if (RecordAnswers(step.letters).ok())
                eventLetters_ += step.letters;
        });
        keepTakenBack_ = false;
        return {StepOutcome::Code::Done, StoreStatus(), step};
    }
    const StepOutcome outcome = moveStep(step, false);
    if (outcome.code == StepOutcome::Code::Done) {
        takenBack_.removeLast();
        steps_ << step;
    }
    return outcome;
}

// Takes step back (back) or puts it back, as one event: only while the file, its kept sections
// aside, is what the step left (or found), also when the change is made again on new content.
StepOutcome EventHistory::moveStep(const HistoryStep &step, bool back) {
    const QByteArray &expected = back ? step.after : step.before;
    const QByteArray &wanted = back ? step.before : step.after;
    StoreStatus refused;
    const mRWINI::Batch::Result result = runWithoutStep([&] {
        if (mRWINI::FileAsRead().status == TallyRead::Status::Failed) {
            refused = mRWINI::FileAsRead().failure;
            return;
        }
        mRWINI::Change(0, [this, &expected, &wanted, &step] {
            const std::optional<QByteArray> now = mRWINI::ReadIniFile();
            if (!now)
                return StoreStatus();
            if (comparedContent(*now) != comparedContent(expected))
                return StoreStatus::of(StoreStatus::Code::ChangedElsewhere);
            mRWINI::WriteIniFile(withKeptSectionsOf(wanted, *now, ownedSections(step)));
            return StoreStatus();
        });
    });
    if (!refused.ok())
        return {StepOutcome::Code::Refused, refused, step};
    if (result.outcome == mRWINI::Batch::Outcome::Failed)
        return {StepOutcome::Code::NotSaved, result.status, step};
    if (comparedContent(result.file.content) != comparedContent(wanted))
        return {StepOutcome::Code::ChangedElsewhere,
                StoreStatus::of(StoreStatus::Code::ChangedElsewhere, result.file.failure.path),
                step};
    return {StepOutcome::Code::Done, StoreStatus(), step};
}
