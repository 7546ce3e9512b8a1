/*
 * Checks against whole file contents how a tally file's stack section is read, how it moves as
 * answers are recorded and taken back, and what is left once a stack ends or a new tally begins.
 * Table cases come from a slot ending in _data, which Qt Test pairs with the slot of the same name
 * and feeds to it row by row. A row of the operation table holds the bytes before, a callable and
 * the bytes after, so an unwanted write elsewhere in the file fails too. The expected texts
 * therefore depend on the order of keys and sections.
 */
#include "stacks/sheet_stack.h"
#include "stacks/stack_end.h"

#include "add_sum.h"
#include "apply_answers.h"
#include "history/batched_history.h"
#include "history/take_back.h"
#include "mRWINI.h"
#include "new_tally.h"
#include "recovery/held_answers.h"
#include "temporary_tally.h"

#include <QTest>

#include <functional>

// Test table columns carry their values by meta type, so a type used in addColumn and QFETCH has
// to be known to Qt.
Q_DECLARE_METATYPE(std::optional<SheetStack>)
using Operation = std::function<void()>;
// Lets a table row carry the code to run, not just data.
Q_DECLARE_METATYPE(Operation)

namespace {
// One recorded A with its letter in LastChoices, so a take back has exactly one answer to undo.
// Rows add their own stack section before or after it.
const QByteArray counts("[Statistics]\nA=1\nB=0\n[Memory]\nLastChoices=A\n");
}

// Before / after tables of the stack kept in the tally file.
class SheetStackTest : public QObject {
    Q_OBJECT

private slots:
    void readsWithoutWriting_data();
    void readsWithoutWriting();
    void operationsKeepTheStack_data();
    void operationsKeepTheStack();
    void takeBackThenPutBackRestoresTheFile_data();
    void takeBackThenPutBackRestoresTheFile();
    void newTallyRemovesTheStackAndTheArchiveKeepsIt();
};

void SheetStackTest::readsWithoutWriting_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<std::optional<SheetStack>>("stack");
    // A row value must have exactly the column's type, so the pair is wrapped in the optional
    // here; a bare SheetStack would not fit the column.
    const auto stack = [](qint64 size, qint64 done) {
        return std::optional<SheetStack>(SheetStack{size, done});
    };
    QTest::newRow("no section") << counts << std::optional<SheetStack>();
    QTest::newRow("open") << counts + "[Stack]\nSize=30\nDone=2\n" << stack(30, 2);
    // Done may exceed Size: 31 of 30 is still read as a stack and not cut down to 30.
    QTest::newRow("past its size") << counts + "[Stack]\nSize=30\nDone=31\n" << stack(30, 31);
    QTest::newRow("largest size") << counts + "[Stack]\nSize=100000\nDone=0\n" << stack(100000, 0);
    QTest::newRow("size 0") << counts + "[Stack]\nSize=0\nDone=0\n" << std::optional<SheetStack>();
    // One above the largest size accepted in the row before; the whole section then reads as no
    // stack, not as a stack of 100000.
    QTest::newRow("size too large") << counts + "[Stack]\nSize=100001\nDone=0\n"
                                    << std::optional<SheetStack>();
    QTest::newRow("size in base 36") << counts + "[Stack]\nSize=1Z\nDone=0\n"
                                     << std::optional<SheetStack>();
    QTest::newRow("size with a sign") << counts + "[Stack]\nSize=+5\nDone=0\n"
                                      << std::optional<SheetStack>();
    QTest::newRow("done below 0") << counts + "[Stack]\nSize=5\nDone=-1\n"
                                  << std::optional<SheetStack>();
    // A missing Done is not taken as 0; without it there is no stack.
    QTest::newRow("done missing") << counts + "[Stack]\nSize=5\n" << std::optional<SheetStack>();
}

void SheetStackTest::readsWithoutWriting() {
    QFETCH(QByteArray, content);
    QFETCH(std::optional<SheetStack>, stack);
    TemporaryTally tally;
    tally.setContent(content);
    QCOMPARE(ReadSheetStack(), stack);
    // Compared again after the read, so a reader that tidied or completed the section would fail.
    QCOMPARE(tally.content(), content);
}

void SheetStackTest::operationsKeepTheStack_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("after");

    const Operation addA = [] { AddSum(1); };
    QTest::newRow("an answer without a stack")
        << counts << addA << QByteArray("[Statistics]\nA=2\nB=0\n[Memory]\nLastChoices=AA\n");
    // Letters holds only what the stack itself counted: the A recorded before it stays in
    // LastChoices (AA) but not in Letters (A).
    QTest::newRow("an answer counts")
        << counts + "[Stack]\nSize=3\nDone=1\n"
        << addA
        << QByteArray("[Statistics]\nA=2\nB=0\n[Memory]\nLastChoices=AA\n[Stack]\nSize=3\nDone=2\n"
                      "Letters=A\n");
    // Size does not stop the counting: with 1 of 1 done, one more answer gives Done=2.
    QTest::newRow("an answer past the size counts")
        << counts + "[Stack]\nSize=1\nDone=1\n"
        << addA
        << QByteArray("[Statistics]\nA=2\nB=0\n[Memory]\nLastChoices=AA\n[Stack]\nSize=1\nDone=2\n"
                      "Letters=A\n");
    // Size=x makes the section unreadable as a stack, so the answer is counted in Statistics while
    // the section keeps its bytes, with Done still 1.
    QTest::newRow("a hand-edited section is left alone")
        << counts + "[Stack]\nSize=x\nDone=1\n"
        << addA
        << QByteArray(
               "[Statistics]\nA=2\nB=0\n[Memory]\nLastChoices=AA\n[Stack]\nSize=x\nDone=1\n");
    // A count of 1.5 cannot be raised, and the refusal has to leave Done at 1 as well.
    QTest::newRow("a refused answer does not count")
        << QByteArray("[Statistics]\nA=1.5\n[Stack]\nSize=3\nDone=1\n") << addA
        << QByteArray("[Statistics]\nA=1.5\n[Stack]\nSize=3\nDone=1\n");
    // Three letters in one call raise Done by three, A from 1 to 2 and B from 0 to 2, and they
    // join Letters in the order given.
    QTest::newRow("held answers count as many")
        << counts + "[Stack]\nSize=3\nDone=0\n"
        << Operation([] { RecordAnswers("ABB"); })
        << QByteArray(
               "[Statistics]\nA=2\nB=2\n[Memory]\nLastChoices=AABB\n[Stack]\nSize=3\nDone=3\n"
               "Letters=ABB\n");
    QTest::newRow("a take back counts down")
        << counts + "[Stack]\nSize=3\nDone=1\n"
        << Operation([] { TakeBackAnswer(); })
        << QByteArray("[Statistics]\nA=0\nB=0\n[Memory]\nLastChoices=\n[Stack]\nSize=3\nDone=0\n");
    // The answer was recorded before the stack began: A still drops from 1 to 0, but Done must not
    // become -1.
    QTest::newRow("a take back at 0 stays at 0")
        << counts + "[Stack]\nSize=3\nDone=0\n"
        << Operation([] { TakeBackAnswer(); })
        << QByteArray("[Statistics]\nA=0\nB=0\n[Memory]\nLastChoices=\n[Stack]\nSize=3\nDone=0\n");
    // Three answers go at once while the stack counted only two, so Done ends at 0 and not at 2 -
    // 3 = -1. The callback returns an empty string, which is what leaves LastChoices empty.
    QTest::newRow("an event taken back counts down to 0 at most")
        << QByteArray("[Statistics]\nA=3\n[Memory]\nLastChoices=AAA\n[Stack]\nSize=3\nDone=2\n")
        << Operation([] {
               mRWINI::Change(0, [] {
                   return ApplyAnswers("AAA", AnswerDirection::TakeBack,
                                       [](const QString &) { return QString(); })
                       .status;
               });
           })
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=\n[Stack]\nSize=3\nDone=0\n");
    QTest::newRow("a new stack starts at 0") << counts + "[Stack]\nSize=3\nDone=2\n"
                                             << Operation([] { StartSheetStack(30); })
                                             << counts + "[Stack]\nSize=30\nDone=0\nLetters=\n";
    QTest::newRow("a take back trims the letters")
        << QByteArray("[Statistics]\nA=1\n[Memory]\nLastChoices=A\n[Stack]\nSize=3\nDone=1\n"
                      "Letters=A\n")
        << Operation([] { TakeBackAnswer(); })
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=\n[Stack]\nSize=3\nDone=0\n"
                      "Letters=\n");
    // The Verify section appears without Keyer or Group lines, because no keyer is passed, the
    // file names no group, and neither key was there to be overwritten.
    QTest::newRow("ending keeps the letters for a second pass")
        << QByteArray("[Stack]\nSize=2\nDone=2\nLetters=AB\n") + counts
        << Operation([] { EndSheetStack(); })
        << counts + "[Verify]\nLetters=AB\nActive=0\nPosition=0\nDoubt=\nRun=0\nRecent=\nSkipped="
                    "0\nPaused=0\nDifferences=\n";
    // This stack has no Letters, so nothing is kept for a second pass and no Verify section
    // appears.
    QTest::newRow("ending removes the section only")
        << QByteArray("[Stack]\nSize=3\nDone=2\n") + counts << Operation([] { EndSheetStack(); })
        << counts;
    QTest::newRow("ending without a stack changes nothing")
        << counts << Operation([] { EndSheetStack(); }) << counts;
}

void SheetStackTest::operationsKeepTheStack() {
    QFETCH(QByteArray, before);
    QFETCH(Operation, operation);
    QFETCH(QByteArray, after);
    TemporaryTally tally;
    tally.setContent(before);
    operation();
    QCOMPARE(tally.content(), after);
}

// A take back counts off only what the stack had counted, and putting back restores it.
void SheetStackTest::takeBackThenPutBackRestoresTheFile_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("stackLowered");
    QTest::newRow("counted by the stack") << counts + "[Stack]\nSize=3\nDone=1\nLetters=A\n"
                                          << true;
    // Done is 0 although an answer exists, so the take back lowers A only. Putting it back must
    // then not raise Done to 1.
    QTest::newRow("recorded before the stack") << counts + "[Stack]\nSize=3\nDone=0\nLetters=\n"
                                               << false;
    // A is already 0 and cannot go lower, yet the stack does go down. Putting back must restore
    // Done without turning A into 1.
    QTest::newRow("count 0 (hand-edited)")
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=A\n[Stack]\nSize=3\nDone=1\n"
                      "Letters=A\n")
        << true;
    QTest::newRow("without a stack") << counts << false;
}

void SheetStackTest::takeBackThenPutBackRestoresTheFile() {
    QFETCH(QByteArray, before);
    QFETCH(bool, stackLowered);
    TemporaryTally tally;
    tally.setContent(before);
    // The same history object does both steps, since putting back relies on what the take back
    // noted about the stack.
    BatchedHistory history;
    const std::optional<TakenBack> taken = history.takeBackEarlierAnswer()->taken;
    QVERIFY(taken);
    QCOMPARE(taken->stackLowered, stackLowered);
    QCOMPARE(history.putBack().code, StepOutcome::Code::Done);
    QCOMPARE(tally.content(), before);
}

void SheetStackTest::newTallyRemovesTheStackAndTheArchiveKeepsIt() {
    TemporaryTally tally;
    const QByteArray before = counts + "[Stack]\nSize=3\nDone=1\n";
    tally.setContent(before);
    const auto result = StartNewTally(tally.path(), QDateTime(QDate(2026, 12, 22), QTime(9, 30)));
    QCOMPARE(result->archives.size(), 1);
    // The archive must hold the file as it was before the call, stack section included, while the
    // live file returns to its first-run content.
    QCOMPARE(FileContent(result->archives.first()), before);
    QCOMPARE(tally.content(), FirstRunContent());
    QCOMPARE(ReadSheetStack(), std::nullopt);
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(SheetStackTest)
#include "sheet_stack_test.moc"
