#pragma once

#include "operators/run_figures.h"
#include "operators/run_timing.h"
#include "stacks/verify_pass.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The figures of one window's run as it goes (see RunFigures): the window tells it every key
// into the entry and what the key did; the run times the keys by its clock. Kept in the
// tally's file by keepInBatch, inside the save each event already makes, so a kill loses only
// what came after the last save.
class OperatorRun {
public:
    using Clock = std::function<QDateTime()>;

    // file: the tally file or test folder keyed, by name; clock: the time now (the system's
    // by default).
    OperatorRun(RunMode mode, const QString &operatorName, const QString &file, Clock clock = {});

    // A key into the entry; a correction is one too (Backspace, Esc, take back, put back).
    void key();
    void correction();
    // Answers the last key recorded; a sheet it recorded with its answers.
    void answersRecorded(qint64 answers);
    void sheetRecorded(qint64 answers);
    // A letter of the second pass and what it did.
    void verified(const VerifyStep &step);
    // For a second pass, who keyed what it verifies.
    void setKeyer(const QString &keyer) { figures_.keyer = keyer; }
    const QString &keyer() const { return figures_.keyer; }

    // Whether a key has come: a run without one leaves no row.
    bool begun() const { return timing_.begun(); }
    const QString &id() const { return figures_.id; }
    const QString &operatorName() const { return figures_.operatorName; }
    qint64 answers() const { return figures_.answers; }
    // The operator's name from now on.
    void setOperatorName(const QString &name) { figures_.operatorName = name; }

    // The figures up to the last key, as a run cut short keeps them.
    RunFigures figures() const;
    // The figures of the run ended now.
    RunFigures ended() const;
    // Inside the batch of the window's end: keeps ended() as the run's key, after which the
    // run keeps nothing more. Nothing before the first key.
    void end();

    // Inside the batch of an event that saves: keeps figures() in the file's section of runs
    // (see KeepRunInFile). Nothing before the first key, nor after the end.
    void keepInBatch() const;

private:
    RunFigures until(const QDateTime &end) const;

    Clock clock_;
    RunTiming timing_;
    RunFigures figures_;
    bool ended_ = false;
};
