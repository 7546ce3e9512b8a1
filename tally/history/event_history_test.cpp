/*
 * Replays short scripts of operator events on a temporary tally file, then checks the file's text,
 * the last outcome code and the answers still held. Driver splits the work: tokens for answers,
 * settings and the second pass change the store inside a batch between beginEvent and endEvent,
 * while the permission and other-program tokens touch the file directly, behind the history's
 * back. Steps form a stack, so each expected result depends on token order. The table tests build
 * a new file and a new Driver for each row, and no state passes from one row to the next.
 */
#include "history/event_history.h"

#include "add_sum.h"
#include "answer_key.h"
#include "failing_call.h"
#include "profile_format.h"
#include "shared/shared_outbox.h"
#include "stacks/sheet_stack.h"
#include "stacks/stack_end.h"
#include "stacks/verify_pass.h"
#include "temporary_tally.h"

#include <QFile>
#include <QTest>

#include <optional>

namespace {

// Counts are base-36 numerals. There is no Stack, Key or Verify section, so a step that needs one
// has to create it, and taking that step back has to bring this state back.
const QByteArray fresh =
    "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=\n";

// Drives a history as the window's controller does: each token below is one event of the
// window, in one batch.
class Driver {
public:
    // The history gets event() as its way to run work, so changes it makes itself are bracketed
    // just like typed answers. The lambda holds this, so a Driver must stay where it was built for
    // as long as its history is used.
    explicit Driver(TemporaryTally &tally)
        : tally_(tally)
        , history_([this](const std::function<void()> &work) { return event(work); }, [] {},
                   TallyKeptSections()) {}

    // Runs one token: a-d an answer; p:LETTERS a paste; ro / rw the file read-only or writable
    // again; ext another program adds 7 to D; x a retry whose read of the file fails; r a retry;
    // cur 记录到当前文件; give 放弃; z take back (before the first step, one of the last
    // answers, as the window does); y put back; sN a stack of N; se the stack ended; kKEY the
    // answer key set; vs the second pass started; v:LETTERS the verifier's letters, each an
    // event (a correction a step); ack the shared file's oldest waiting event acknowledged and
    // the next one refused, an event of the sharing thread.
    void run(const QString &token) {
        if (token.size() == 1 && token[0] >= u'a' && token[0] <= u'd') {
            // Upper case, because the held letters are later compared as "A" and pastes are
            // written in capitals in the tables.
            answers(token.toUpper());
        } else if (token.startsWith(QStringLiteral("p:"))) {
            answers(token.mid(2));
        } else if (token == QStringLiteral("ro") || token == QStringLiteral("rw")) {
            // Write permission is what makes saves fail here, so these rows need an account that
            // the permission bits really bind.
            QFile::setPermissions(tally_.path(), token == QStringLiteral("ro")
                                                     ? QFile::ReadOwner
                                                     : QFile::ReadOwner | QFile::WriteOwner);
        } else if (token == QStringLiteral("ext")) {
            // Written straight to the file without a batch or a history call, which is what makes
            // it look like another program's work. The count is read and written in base 36: D=0
            // becomes 7, and D=T (29) would become 10 (36). A missing D counts as 0.
            const QByteArray now = tally_.content();
            const int d =
                profile::findValue(now, "Statistics", "D").value_or("0").toInt(nullptr, 36);
            tally_.setContent(
                profile::withValue(now, "Statistics", "D", QByteArray::number(d + 7, 36)));
        } else if (token == QStringLiteral("x")) {
            // The guard lives until this branch ends, so the failure covers this one retry and
            // later tokens open the file normally.
            const FailNthCall<&SystemCalls::open> unreadable(1, EIO);
            history_.retry();
        } else if (token == QStringLiteral("r")) {
            history_.retry();
        } else if (token == QStringLiteral("cur")) {
            history_.recordHeldIntoCurrentFile();
        } else if (token == QStringLiteral("give")) {
            history_.giveUp();
        } else if (token == QStringLiteral("z")) {
            // A step of this run goes first; without one, the newest letter of LastChoices is
            // tried. That second path knows just two outcomes here: an answer taken is Done, and
            // everything else, a refusal included, is recorded as Nothing.
            last_ = history_.nextTakeBack()                   ? history_.takeBack().code
                    : history_.takeBackEarlierAnswer()->taken ? StepOutcome::Code::Done
                                                              : StepOutcome::Code::Nothing;
        } else if (token == QStringLiteral("y")) {
            last_ = history_.putBack().code;
        } else if (token == QStringLiteral("vs")) {
            // No markStep here: starting the pass changes the file but is no step, so the next z
            // still reaches the step before it.
            event([] { StartVerifyPass(); });
        } else if (token.startsWith(QStringLiteral("v:"))) {
            for (const QChar letter : token.mid(2))
                verify(letter);
        } else if (token == QStringLiteral("ack")) {
            // With events 1, 2 and 3 waiting, mid(2) leaves 3 in the outbox and mid(1, 1) hands
            // over 2 as refused, while 1 disappears as acknowledged. The file must be readable,
            // since the read is dereferenced unchecked.
            event([] {
                const QByteArray now = *mRWINI::ReadIniFile();
                const QList<OutboxEvent> waiting = ReadOutbox(now);
                mRWINI::WriteIniFile(
                    WithRefused(WithOutbox(now, waiting.mid(2)), waiting.mid(1, 1)));
            });
        } else if (token == QStringLiteral("se")) {
            // Has to come before the s prefix test, which would read "se" as a stack of size "e",
            // and toLongLong turns that into 0.
            setting(StepKind::Stack, [] { EndSheetStack(); });
        } else if (token.startsWith(u's')) {
            setting(StepKind::Stack, [n = token.mid(1).toLongLong()] { StartSheetStack(n); });
        } else if (token.startsWith(u'k')) {
            setting(StepKind::Key, [key = token.mid(1)] { SetAnswerKey(key); });
        } else {
            // Stops the whole run, so a mistyped token in a table can't pass as an event that did
            // nothing.
            qFatal("unknown token %s", qPrintable(token));
        }
    }

    EventHistory &history() { return history_; }
    std::optional<StepOutcome::Code> last() const { return last_; }

private:
    // The order matters. Changes made by work gather in the open batch, finish() closes it and
    // tells how the save went, and endEvent needs that result to settle what becomes of the
    // event's step. Calling endEvent before finish() would leave it without an outcome.
    mRWINI::Batch::Result event(const std::function<void()> &work) {
        mRWINI::Batch batch;
        history_.beginEvent();
        work();
        const mRWINI::Batch::Result result = batch.finish();
        history_.endEvent(result);
        return result;
    }

    // All letters share one event and so one step: after p:AB a single z removes both. The history
    // hears just of answers AddSum accepted. Each letter must be one ChoiceNumber knows, because
    // its result is dereferenced unchecked.
    void answers(const QString &letters) {
        event([&] {
            for (const QChar letter : letters) {
                if (AddSum(*ChoiceNumber(letter)).ok())
                    history_.answerRecorded(letter);
            }
        });
    }

    // Each letter is its own event, but it becomes a step just when VerifyLetter reports an
    // operator's slip. With answers A B C and verifier letters A C C, the first C disagrees with B
    // and the second C is the correction, so that one event is marked. Other letters move the pass
    // on without adding anything to take back.
    void verify(QChar letter) {
        event([&] {
            const std::optional<VerifyStep> step = VerifyLetter(letter);
            if (step && step->kind == VerifyStep::Kind::OperatorSlip)
                history_.markStep(StepKind::Stack, QStringLiteral("更正"));
        });
    }

    // Marks the step inside the same event as the change, so both fall between beginEvent and
    // endEvent and the change belongs to a step of the given kind.
    void setting(StepKind kind, const std::function<void()> &change) {
        event([&] {
            history_.markStep(kind, QStringLiteral("设置"));
            change();
        });
    }

    TemporaryTally &tally_;
    EventHistory history_;
    // Set by z and y alone and kept through all other tokens. A row such as "ro a b z rw r"
    // therefore checks the outcome of its z, not of the retry, and a row with neither token
    // expects no value.
    std::optional<StepOutcome::Code> last_;
};

// Gives the counts in decimal, in the order A to D, so a stored Z shows as 35. A missing count
// shows as 0, the same as a stored 0.
QString countsIn(const QByteArray &file) {
    QStringList counts;
    for (const char *letter : {"A", "B", "C", "D"})
        counts << QString::number(
            profile::findValue(file, "Statistics", letter).value_or("0").toLongLong(nullptr, 36));
    return counts.join(u',');
}

// Gives answers done over stack size, such as "1/3". No Size means no stack and gives an empty
// string; a Size without Done shows "?", so it can't be mistaken for a stack at 0.
QString stackIn(const QByteArray &file) {
    const std::optional<QByteArray> size = profile::findValue(file, "Stack", "Size");
    const std::optional<QByteArray> done = profile::findValue(file, "Stack", "Done");
    return size ? QString::fromLatin1(done.value_or("?") + '/' + *size) : QString();
}

} // namespace

// Lets the optional outcome serve as a column type for addColumn and QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(std::optional<StepOutcome::Code>)

// Sequences of the operator's keys, failing saves and another program's changes against the
// file and the history after them: every answer is in the file at most once, none given up
// comes back, and a refused step stays and says why.
class EventHistoryTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, then its namesake once for each row it made.
    void sequences_data();
    void sequences();
    void takeBackKeepsTheNoteAndTheLayout();
    void everyStepMovesWhole_data();
    void everyStepMovesWhole();
    void earlierAnswersAreTheOldestSteps_data();
    void earlierAnswersAreTheOldestSteps();
    void heldAnswersCountInTheirGroup();
};

// Answers held while the file is read-only go to the group they were typed in once saved, and
// their take back and put back move that group's counts with them.
void EventHistoryTest::heldAnswersCountInTheirGroup() {
    TemporaryTally tally;
    tally.setContent(fresh + "[Groups]\nCurrent=Upper\nUpper=1,0,0,0\nLower=3,0,0,0\n");
    Driver driver(tally);
    const auto groups = [&tally] { return profile::sectionText(tally.content(), "Groups"); };
    // A and B are typed while Upper is current, so the retry raises Upper from 1,0 to 2,1 and
    // leaves Lower at 3.
    for (const char *token : {"ro", "a", "b", "rw", "r"})
        driver.run(token);
    QCOMPARE(groups(), QByteArray("[Groups]\nCurrent=Upper\nUpper=2,1,0,0\nLower=3,0,0,0\n"));
    // The retry made both answers one step, so the first z already brings Upper back to 1,0. The
    // second finds no step and an empty LastChoices, and must not lower the 1 that was there from
    // the start.
    driver.run("z");
    driver.run("z");
    QCOMPARE(groups(), QByteArray("[Groups]\nCurrent=Upper\nUpper=1,0,0,0\nLower=3,0,0,0\n"));
    // The same in the other direction: the first y puts the whole step back, and the second has
    // nothing left to add.
    driver.run("y");
    driver.run("y");
    QCOMPARE(groups(), QByteArray("[Groups]\nCurrent=Upper\nUpper=2,1,0,0\nLower=3,0,0,0\n"));
}

void EventHistoryTest::sequences_data() {
    // Expected values after the last token: counts as countsIn prints them, stack as stackIn
    // prints it, held as the letters not yet saved, waits as whether those need the operator's
    // decision, and last as the outcome of the final z or y.
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<std::optional<StepOutcome::Code>>("last");
    using Code = StepOutcome::Code;
    const std::optional<Code> none;

    QTest::newRow("two answers taken back and put back")
        << "a b z z y y"
        << "1,1,0,0"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    // Giving up drops B and C for good, so z reaches the saved A and y returns just that.
    QTest::newRow("given-up answers never come back with Ctrl+Z, Ctrl+Y")
        << "a ro b c give rw z y"
        << "1,0,0,0"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    // The take back of B left D at 0. Once D is 7, the file no longer matches what that step left,
    // so y writes nothing and B stays out.
    QTest::newRow("put back after another program's change is refused and stays")
        << "a b z ext y"
        << "1,0,0,7"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::ChangedElsewhere);
    QTest::newRow("take back after another program's change is refused")
        << "a ext z"
        << "1,0,0,7"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::ChangedElsewhere);
    // The stack is saved before the file turns read-only, and the paste is still held when z
    // removes it. Putting it back must bring Done from 0 to 2 once.
    QTest::newRow("a held step taken back and put back counts the stack once")
        << "s2 ro p:AB z rw y"
        << "1,1,0,0"
        << "2/2"
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    // Starting the second stack is a new step, and a new step discards what could be put back. The
    // pasted A and B are gone, and the new stack stands at 0/3.
    QTest::newRow("take back, a new stack, then nothing to put back")
        << "s5 p:AB z s3 y"
        << "0,0,0,0"
        << "0/3"
        << ""
        << "" << false << std::optional<Code>(Code::Nothing);
    // If the failed read were taken for a changed file, A would wait for the operator as in the
    // row with ext below. Here the plain retry saves it.
    QTest::newRow("a failed read is no change: held answers go in at the next retry")
        << "ro a x rw r"
        << "1,0,0,0"
        << ""
        << ""
        << "" << false << none;
    // While held, A and B are separate steps: z removes B alone, and the retry then saves A.
    // Compare the next row, where the save comes first and one z removes both.
    QTest::newRow("saves failing from the start keep their steps")
        << "ro a b z rw r"
        << "1,0,0,0"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    QTest::newRow("held answers recorded by a retry are one step")
        << "ro a b rw r z"
        << "0,0,0,0"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    // D changed after A was held, so the retry neither writes A nor drops it. It stays held until
    // the operator records it into the current file or gives it up.
    QTest::newRow("another program's change: held answers wait") << "ro a ext rw r"
                                                                 << "0,0,0,7"
                                                                 << ""
                                                                 << ""
                                                                 << "A" << true << none;
    // The first cur saves A and empties the held answers, so the second finds none and A stays at
    // 1 instead of reaching 2.
    QTest::newRow("记录到当前文件 records them once") << "ro a ext rw r cur cur"
                                                      << "1,0,0,7"
                                                      << ""
                                                      << ""
                                                      << "" << false << none;
    QTest::newRow("a key set is a step of its own")
        << "a kABCD z"
        << "1,0,0,0"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    QTest::newRow("a key set, taken back, put back")
        << "kB z y"
        << "0,0,0,0"
        << ""
        << "B"
        << "" << false << std::optional<Code>(Code::Done);
    // Ending the stack removes its section. The take back has to restore the size and the progress
    // of 1 together, and leave the answer counted.
    QTest::newRow("a stack ended is taken back whole")
        << "s3 a se z"
        << "1,0,0,0"
        << "1/3"
        << ""
        << "" << false << std::optional<Code>(Code::Done);
    // The failed save leaves A in the file, and the outcome is NotSaved rather than Done.
    QTest::newRow("a take back that cannot be saved stays")
        << "a ro z"
        << "1,0,0,0"
        << ""
        << ""
        << "" << false << std::optional<Code>(Code::NotSaved);
    QTest::newRow("nothing to take back") << "z"
                                          << "0,0,0,0"
                                          << ""
                                          << ""
                                          << "" << false << std::optional<Code>(Code::Nothing);
}

void EventHistoryTest::sequences() {
    QFETCH(QString, tokens);
    QFETCH(QString, counts);
    QFETCH(QString, stack);
    QFETCH(QString, key);
    QFETCH(QString, held);
    QFETCH(bool, waits);
    QFETCH(std::optional<StepOutcome::Code>, last);
    TemporaryTally tally;
    tally.setContent(fresh);
    Driver driver(tally);
    for (const QString &token : tokens.split(u' '))
        driver.run(token);
    // Some rows end with the file read-only, so write permission is restored before the checks,
    // any of which may end the function early.
    QFile::setPermissions(tally.path(), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray file = tally.content();
    QCOMPARE(countsIn(file), counts);
    QCOMPARE(stackIn(file), stack);
    QCOMPARE(QString::fromLatin1(profile::findValue(file, "Key", "Answer").value_or(QByteArray())),
             key);
    QCOMPARE(driver.history().held().letters, held);
    QCOMPARE(driver.history().heldWaitsForOperator(), waits);
    QCOMPARE(driver.last(), last);
}

// The note saved after a step stays when the step is taken back, and so does where each
// section stands.
void EventHistoryTest::takeBackKeepsTheNoteAndTheLayout() {
    TemporaryTally tally;
    tally.setContent(fresh);
    Driver driver(tally);
    driver.run(QStringLiteral("s3"));
    driver.run(QStringLiteral("a"));
    // Saved outside any event, so it makes no step and the z below takes back the answer.
    mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"), QStringLiteral("later"));
    driver.run(QStringLiteral("z"));
    QCOMPARE(driver.last(), std::optional<StepOutcome::Code>(StepOutcome::Code::Done));
    // Whole bytes are compared, so the order of sections counts too: Stack was added after Note
    // and must stay there, with Done back at 0 and Letters empty.
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\n"
                                         "LastChoices=\n[Note]\nNote=later\n[Stack]\nSize=3\n"
                                         "Done=0\nLetters=\n"));
}

// Each kind of step against take back and put back: every section the step changed goes back
// to what it found and forward to what it left; the bookkeeping (the note, a shared file's
// sections) stays as events of their own have made it since.
void EventHistoryTest::everyStepMovesWhole_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("since");
    // The sections the step owns, in upper case and in the order ownedSections returns them; the
    // lists are compared whole, so order matters.
    QTest::addColumn<QList<QByteArray>>("changes");
    // Three events already wait, so "ack" has an oldest one to acknowledge, a next one to refuse
    // and others to leave alone.
    const QByteArray shared = fresh +
                              "[Shared]\nService=s\nTally=t\nClient=c1\nPlace=p\nSequence=3\n"
                              "[Outbox]\n1=e1,1,0,0,0,c1\n2=e2,0,1,0,0,c1\n3=e3,0,0,1,0,c1\n";
    const QList<QByteArray> answers{"STATISTICS", "MEMORY"};
    QTest::newRow("an answer") << fresh << "a"
                               << "b"
                               << "" << answers;
    QTest::newRow("a paste") << fresh << "a"
                             << "p:ABCD"
                             << "" << answers;
    QTest::newRow("the key") << fresh << "a"
                             << "kABCD"
                             << "" << QList<QByteArray>{"KEY"};
    QTest::newRow("a stack's start") << fresh << "a"
                                     << "s3"
                                     << "" << QList<QByteArray>{"STACK"};
    QTest::newRow("an answer of a stack")
        << fresh << "s3"
        << "a"
        << "" << QList<QByteArray>{"STATISTICS", "MEMORY", "STACK"};
    // The pass started later is no step, so z still reaches the stack's end, and it takes Verify
    // back along with Stack. The put back returns Verify to what the end left, not to where the
    // pass had got.
    QTest::newRow("a stack's end, a second pass run since")
        << fresh << "s2 a b"
        << "se"
        << "vs v:AB" << QList<QByteArray>{"STACK", "VERIFY"};
    // The last v:C agrees with the third answer and moves the pass on after the correction. Verify
    // has then changed since the step, yet the take back must still be accepted.
    QTest::newRow("a second pass's correction, the pass gone on since")
        << fresh << "s3 a b c se vs v:A v:C"
        << "v:C"
        << "v:C" << QList<QByteArray>{"STATISTICS", "VERIFY"};
    const QByteArray grouped = fresh + "[Groups]\nCurrent=Upper\nUpper=0,0,0,0\nLower=3,0,0,0\n";
    const QList<QByteArray> groupedAnswers{"STATISTICS", "MEMORY", "GROUPS"};
    QTest::newRow("an answer in a group") << grouped << "a"
                                          << "b"
                                          << "" << groupedAnswers;
    QTest::newRow("a paste in a group") << grouped << "a"
                                        << "p:ABCD"
                                        << "" << groupedAnswers;
    QTest::newRow("a second pass's correction in the stack's group")
        << grouped << "s3 a b c se vs v:A v:C"
        << "v:C"
        << "" << QList<QByteArray>{"STATISTICS", "GROUPS", "VERIFY"};
    // The answer also touches the shared file's sections, but those are bookkeeping and not in the
    // list. What "ack" did to them must survive both the take back and the put back.
    QTest::newRow("an answer of a shared file, its events answered since") << shared << ""
                                                                           << "d"
                                                                           << "ack" << answers;
}

void EventHistoryTest::everyStepMovesWhole() {
    QFETCH(QByteArray, start);
    QFETCH(QString, setup);
    QFETCH(QString, step);
    QFETCH(QString, since);
    QFETCH(QList<QByteArray>, changes);
    TemporaryTally tally;
    tally.setContent(start);
    Driver driver(tally);
    // Setup and since may be empty. Without SkipEmptyParts, split would yield one empty token,
    // which Driver treats as unknown and fatal.
    const auto run = [&driver](const QString &tokens) {
        for (const QString &token : tokens.split(u' ', Qt::SkipEmptyParts))
            driver.run(token);
    };
    run(setup);
    // Three snapshots fix the expectations: before the step, right after it, and after the later
    // events. The take back is measured against the first and the third, the put back against the
    // second and the state the take back left.
    const QByteArray found = tally.content();
    run(step);
    const QByteArray left = tally.content();
    run(since);
    const QByteArray bookkept = tally.content();
    // Also proves that the later events made no step of their own; otherwise the sections compared
    // next would be those of another step.
    QVERIFY(driver.history().nextTakeBack());
    QCOMPARE(driver.history().ownedSections(*driver.history().nextTakeBack()), changes);
    // Every section as it should be: the step's as wanted, all others as now.
    const auto compareSections = [&](const QByteArray &wanted, const QByteArray &now) {
        const QByteArray file = tally.content();
        // Names come from all three texts joined, so a section present in just one is checked as
        // well. A Stack section that the step created, for example, has to be gone after the take
        // back.
        for (const QByteArray &name : profile::sectionNames(wanted + now + file)) {
            const QByteArray &expected = changes.contains(name) ? wanted : now;
            QCOMPARE(profile::sectionText(file, name), profile::sectionText(expected, name));
        }
    };
    driver.run(QStringLiteral("z"));
    QCOMPARE(driver.last(), std::optional<StepOutcome::Code>(StepOutcome::Code::Done));
    compareSections(found, bookkept);
    const QByteArray takenBack = tally.content();
    driver.run(QStringLiteral("y"));
    QCOMPARE(driver.last(), std::optional<StepOutcome::Code>(StepOutcome::Code::Done));
    compareSections(left, takenBack);
}

// Before this run's first step, Ctrl+Z takes back one of the last answers at a time: the
// history's oldest steps, put back in the order taken, and forgotten by any later step.
void EventHistoryTest::earlierAnswersAreTheOldestSteps_data() {
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<std::optional<StepOutcome::Code>>("last");
    using Code = StepOutcome::Code;
    // z z removes B, then A, and y y returns A, then B. With a single y, as in the next row, A
    // alone is back.
    QTest::newRow("taken back and put back") << "z z y y"
                                             << "1,1,0,0" << std::optional(Code::Done);
    QTest::newRow("put back newest taken first") << "z z y"
                                                 << "1,0,0,0" << std::optional(Code::Done);
    // z removes B, and the new A makes 2. That answer is a step, so B can no longer be put back.
    QTest::newRow("then an answer: nothing to put back")
        << "z a y"
        << "2,0,0,0" << std::optional(Code::Nothing);
    QTest::newRow("then the key: nothing to put back") << "z kB y"
                                                       << "1,0,0,0" << std::optional(Code::Nothing);
    QTest::newRow("then a stack: nothing to put back") << "z s3 y"
                                                       << "1,0,0,0" << std::optional(Code::Nothing);
    QTest::newRow("another program's change since is refused")
        << "z ext y"
        << "1,0,0,7" << std::optional(Code::ChangedElsewhere);
    // Two letters are on record, so the third z finds LastChoices empty and lowers nothing.
    QTest::newRow("down to no last answers") << "z z z"
                                             << "0,0,0,0" << std::optional(Code::Nothing);
}

void EventHistoryTest::earlierAnswersAreTheOldestSteps() {
    QFETCH(QString, tokens);
    QFETCH(QString, counts);
    QFETCH(std::optional<StepOutcome::Code>, last);
    TemporaryTally tally;
    // Counts and LastChoices agree, and the new history has no step yet, so the first z must take
    // its letter from the file.
    tally.setContent("[Statistics]\nA=1\nB=1\nC=0\nD=0\n[Memory]\nLastChoices=AB\n[Note]\nNote=\n");
    Driver driver(tally);
    for (const QString &token : tokens.split(u' '))
        driver.run(token);
    QCOMPARE(countsIn(tally.content()), counts);
    QCOMPARE(driver.last(), last);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(EventHistoryTest)
#include "event_history_test.moc"
