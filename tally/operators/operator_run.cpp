/*
 * Counts a window's keys, answers and slips in memory while timing_ measures the time between
 * keys. until() joins the counts with the times up to a given end. keepInBatch() and end() pass
 * that result to KeepRunInFile, and so need the caller's batch to be open. After end() nothing
 * more is kept.
 */
#include "operators/operator_run.h"

#include "operators/runs_section.h"

#include <QUuid>

OperatorRun::OperatorRun(RunMode mode, const QString &operatorName, const QString &file,
                         Clock clock)
    : clock_(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }) {
    // Each run gets an id of its own, by which the log tells rows it already has.
    figures_.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    figures_.mode = mode;
    figures_.operatorName = operatorName;
    figures_.file = file;
}

void OperatorRun::key() {
    timing_.keyAt(clock_());
    ++figures_.keystrokes;
}

void OperatorRun::correction() {
    key();
    ++figures_.corrections;
}

void OperatorRun::answersRecorded(qint64 answers) {
    figures_.answers += answers;
}

void OperatorRun::sheetRecorded(qint64 answers) {
    ++figures_.sheets;
    figures_.answers += answers;
}

void OperatorRun::verified(const VerifyStep &step) {
    ++figures_.answers;
    switch (step.kind) {
    case VerifyStep::Kind::Matched:
        ++figures_.verified;
        break;
    case VerifyStep::Kind::Mismatched:
        // Not counted as verified: six letters with two mismatches give verified 4.
        ++figures_.mismatches;
        break;
    case VerifyStep::Kind::VerifierSlip:
        ++figures_.verified;
        ++figures_.verifierSlips;
        break;
    case VerifyStep::Kind::OperatorSlip:
    case VerifyStep::Kind::Unmovable:
        ++figures_.verified;
        ++figures_.entrySlips;
        break;
    }
}

RunFigures OperatorRun::until(const QDateTime &end) const {
    // To the second, as 操作记录.csv writes times.
    const auto wholeSeconds = [](const QDateTime &moment) {
        return moment.isValid() ? moment.addMSecs(-moment.time().msec()) : moment;
    };
    RunFigures figures = figures_;
    figures.start = wholeSeconds(timing_.start());
    figures.end = wholeSeconds(end);
    figures.activeSeconds = timing_.activeMsUntil(end) / 1000;
    // Both times are cut to whole seconds separately, so together they can fall a second short of
    // the span.
    figures.pausedSeconds = timing_.pausedMsUntil(end) / 1000;
    return figures;
}

RunFigures OperatorRun::figures() const {
    // endedNormally stays false, marking a run cut short.
    return until(timing_.last());
}

RunFigures OperatorRun::ended() const {
    RunFigures figures = until(clock_());
    figures.endedNormally = true;
    return figures;
}

void OperatorRun::end() {
    if (begun() && !ended_)
        KeepRunInFile(ended());
    // Set even when no key came, so a later keepInBatch() writes nothing.
    ended_ = true;
}

void OperatorRun::keepInBatch() const {
    if (begun() && !ended_)
        KeepRunInFile(figures());
}
