#pragma once

#include "operators/operator_run.h"

#include <QString>

#include <functional>
#include <optional>

class InputController;
class QKeyEvent;

// The operators' runs of the tally's window: its entry (逐题录入) and its second passes (核对),
// the keys going to the pass while one runs. Their figures ride in the saves of the
// controller's events; pasted answers are no keying and count for nothing. Settled to
// 操作记录.csv beside the tally file at the window's start (runs a kill cut short) and end.
class TallyRuns {
public:
    // passKeyer: while a second pass runs, who keyed the stack it verifies (empty: not known);
    // nothing otherwise. A pass over another keyer's stack than the run's so far is a run of
    // its own.
    TallyRuns(InputController &controller, const QString &tallyPath,
              std::function<std::optional<QString>()> passKeyer);

    // A key into the answer box, and a correction made by a key elsewhere (Esc).
    void key(const QKeyEvent &event);
    void correction();
    // A letter the second pass took.
    void verified(const VerifyStep &step);
    // The operator keying now.
    const QString &entryOperator() const { return entry_.operatorName(); }
    // While a paste records answers.
    void setPasting(bool pasting) { pasting_ = pasting; }

    // Inside the window's first event: the runs that earlier windows left in the file go to the
    // log. What the window says when they cannot, or empty.
    QString settleEarlier();
    // At the window's end, as an event of its own: the runs end and go to the log; what to
    // say when they cannot, or empty.
    QString end();
    // From now on the runs are of name: those begun end, and new ones begin. What to say when
    // the ended ones cannot go to the log, or empty.
    QString rename(const QString &name);

private:
    OperatorRun &current();
    void keepInBatch();

    InputController &controller_;
    QString logPath_;
    QString file_;
    std::function<std::optional<QString>()> passKeyer_;
    OperatorRun entry_;
    OperatorRun pass_;
    int answersCounted_ = 0;
    bool pasting_ = false;
};
