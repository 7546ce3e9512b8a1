/*
 * Keeps one run for entry and one for second passes, and sends each key or correction to whichever
 * passKeyer_ selects at that moment. The controller's beforeSave hook brings the figures up to
 * date through keepInBatch. Runs are ended and settled within runWithoutStep, so this adds no step
 * to the history.
 */
#include "operators/tally_runs.h"

#include "input_controller.h"
#include "operators/operator_name.h"
#include "operators/run_keys.h"
#include "operators/settle_runs.h"

#include <QFileInfo>

TallyRuns::TallyRuns(InputController &controller, const QString &tallyPath,
                     std::function<std::optional<QString>()> passKeyer)
    : controller_(controller)
    , logPath_(OperationsLogPath(QFileInfo(tallyPath).absolutePath()))
    , file_(QFileInfo(tallyPath).fileName())
    , passKeyer_(std::move(passKeyer))
    , entry_(RunMode::Keying, OperatorName(), file_)
    , pass_(RunMode::Verifying, OperatorName(), file_) {
    controller_.beforeSave = [this] { keepInBatch(); };
}

OperatorRun &TallyRuns::current() {
    const std::optional<QString> keyer = passKeyer_();
    if (!keyer)
        return entry_;
    // Only a pass that already has answers is closed when the keyer differs; one without answers
    // is simply given the new keyer below.
    if (pass_.answers() > 0 && pass_.keyer() != *keyer) {
        controller_.history().runWithoutStep([this] {
            pass_.end();
            SettleRuns(logPath_, {entry_.id()});
        });
        pass_ = OperatorRun(RunMode::Verifying, pass_.operatorName(), file_);
    }
    pass_.setKeyer(*keyer);
    return pass_;
}

void TallyRuns::key(const QKeyEvent &event) {
    CountKey(current(), event);
}

void TallyRuns::correction() {
    current().correction();
}

void TallyRuns::verified(const VerifyStep &step) {
    pass_.verified(step);
}

void TallyRuns::keepInBatch() {
    const int recorded = controller_.recordedAnswers();
    // Only the growth since the last call is credited: 12 recorded with 9 counted adds 3. During a
    // paste the counter still moves on, so pasted answers are not credited by a later call.
    if (!pasting_)
        entry_.answersRecorded(recorded - answersCounted_);
    answersCounted_ = recorded;
    entry_.keepInBatch();
    pass_.keepInBatch();
}

QString TallyRuns::settleEarlier() {
    return RunsNotLoggedText(SettleRuns(logPath_, {entry_.id(), pass_.id()}), logPath_);
}

QString TallyRuns::end() {
    LogAppend appended;
    controller_.history().runWithoutStep([&] {
        keepInBatch();
        appended = EndRuns(logPath_, {&entry_, &pass_});
    });
    return RunsNotLoggedText(appended, logPath_);
}

QString TallyRuns::rename(const QString &name) {
    // The old runs must end before they are overwritten, since end() works on entry_ and pass_.
    const QString said = end();
    entry_ = OperatorRun(RunMode::Keying, name, file_);
    pass_ = OperatorRun(RunMode::Verifying, name, file_);
    return said;
}
