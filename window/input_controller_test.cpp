/*
 * Drives an input controller through a fake window and compares the box, the labels and the
 * temporary tally file after typing, pasting, Enter, failed saves and retries. Each test starts
 * with a fresh file and an empty box; what it types or pastes reaches the controller through the
 * fake, and the file is then read back byte for byte. Up to four answers wait in the box, a longer
 * text pushes the leftmost ones into the file, and CommitInput records the rest together with the
 * note. Answers whose save fails are held by the controller, so the order of the events decides
 * what a later save writes.
 */
#include "input_controller.h"

#include "fake_input_window.h"
#include "mRWINI.h"
#include "report.h"
#include "temporary_tally.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Equals tallyFile("0000", "", ""), written out in full. A file still equal to it after an event
// shows that neither an answer nor the note box's text was saved.
const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

// Builds the exact bytes expected after a save. counts holds one character per letter from A to D,
// so "1201" gives A=1, B=2, C=0, D=1; a count of several digits has to be put in afterwards. note
// is given as stored, with its line breaks already encoded.
QByteArray tallyFile(const QByteArray &counts, const QByteArray &memory, const QByteArray &note) {
    QByteArray content = "[Statistics]\n";
    for (int i = 0; i < 4; ++i)
        content += char('A' + i) + QByteArray("=") + counts.mid(i, 1) + '\n';
    return content + "[Memory]\nLastChoices=" + memory + "\n[Note]\nNote=" + note + '\n';
}

} // namespace

class InputControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function, and around every row of a
    // data-driven one, so no row sees the box or the file of the row before.
    void init();
    void cleanup();

    void keyFilter_data();
    void keyFilter();
    void mappedText_data();
    void mappedText();

    void fourTypedAnswersStayPending();
    void fifthAnswerRecordsTheLeftmost();
    void fifthAnswerTypedInTheMiddle();
    void backspaceRemovesAPendingAnswer();
    void enterCommitsInOrderAndSavesTheNote();
    void enterWithAnEmptyBoxSavesTheNote();
    void otherKeysDoNotCommit();
    void commitRefreshesLastWithNothingPending();
    void clearRecordsNothingAndKeepsTheNote();
    void closingWithPendingAnswers();
    void pasteRecordsAllButTheLastFour();
    void unrecordableCharactersAreDropped_data();
    void unrecordableCharactersAreDropped();
    void pastedLettersBeyondDAreRecorded();
    void failureInTheMiddleOfACommit();
    void failuresOfAPasteAreShownOnce();
    void noteLineBreaksAreEncoded_data();
    void noteLineBreaksAreEncoded();
    void longPasteIsConsumedInLinearTime();
    void failedSaveRefreshesTheLabelsFromTheFile();
    void handHeldEditBetweenKeystrokesIsSeen();
    void heldAnswers_data();
    void heldAnswers();

private:
    std::unique_ptr<TemporaryTally> tally;
    std::unique_ptr<FakeInputWindow> window;
};

void InputControllerTest::init() {
    tally = std::make_unique<TemporaryTally>();
    tally->setContent(freshFile);
    window = std::make_unique<FakeInputWindow>();
    // Differs from the empty note in freshFile, so the expected file also tells whether an event
    // saved the note: committing does, recording an overflowing answer does not.
    window->note = QStringLiteral("note");
}

void InputControllerTest::cleanup() {
    // The window goes first because it owns the controller that works on the tally's file.
    window.reset();
    tally.reset();
}

void InputControllerTest::keyFilter_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("passed");

    QTest::newRow("Backspace") << 8 << 8;
    // Small letters pass as they are; turning them into capitals is left to mappedText when
    // answers are recorded.
    for (const char c : QByteArray("1234ABCDabcd"))
        QTest::addRow("%c", c) << int(c) << int(c);
    // Mostly the direct neighbours of the accepted ranges, where an off-by-one would show: 0 and 5
    // around 1 to 4, @ just before A, ` just before a, E and e just after D and d.
    for (const char c : QByteArray("05Eez@[` "))
        QTest::addRow("%c discarded", c) << int(c) << 0;
    QTest::newRow("Enter") << 13 << 0;
    QTest::newRow("Escape") << 27 << 0;
    QTest::newRow("Ctrl+V") << 22 << 0;
    QTest::newRow("Delete") << 127 << 0;
    // The code of A with its sign turned: a filter that took the absolute value would let it pass.
    QTest::newRow("negative") << -65 << 0;
    QTest::newRow("full-width A") << 0xFF21 << 0;
}

void InputControllerTest::keyFilter() {
    QFETCH(int, code);
    QFETCH(int, passed);
    QCOMPARE(InputController::filterKeyPress(code), passed);
}

void InputControllerTest::mappedText_data() {
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("mapped");

    QTest::newRow("digits to letters") << "1234"
                                       << "ABCD";
    QTest::newRow("small letters upper-cased") << "ab12"
                                               << "ABAB";
    QTest::newRow("mixed") << "1b2D"
                           << "ABBD";
    // The mapping leaves a 5 alone; dropping characters that cannot be recorded happens when the
    // box changes, before anything is mapped.
    QTest::newRow("other digits stay") << "5"
                                       << "5";
    QTest::newRow("empty") << ""
                           << "";
}

void InputControllerTest::mappedText() {
    QFETCH(QString, pending);
    QFETCH(QString, mapped);
    QCOMPARE(InputController::mappedText(pending), mapped);
}

// Four is the most that can wait. As nothing is recorded yet, the box keeps the characters as
// typed, and the label shows them unmapped too.
void InputControllerTest::fourTypedAnswersStayPending() {
    window->type(QStringLiteral("ab12"));
    QCOMPARE(window->text1_, QStringLiteral("ab12"));
    QCOMPARE(window->label2, QStringLiteral("最后输入：ab12"));
    QCOMPARE(tally->content(), freshFile);
}

// Five characters are one too many: the leftmost, a, is recorded as A, and the remaining b12c is
// written back mapped as BABC. The label joins the remembered A and the box to ABABC, while the
// percentage counts only the recorded answer, so A has 100%.
void InputControllerTest::fifthAnswerRecordsTheLeftmost() {
    window->type(QStringLiteral("ab12c"));
    QCOMPARE(window->text1_, QStringLiteral("BABC"));
    QCOMPARE(window->caret, 4);
    QCOMPARE(tally->content(), tallyFile("1000", "A", ""));
    QCOMPARE(window->label2, QStringLiteral("最后输入：ABABC"));
    QVERIFY(window->label1.contains(QStringLiteral("A=1, 100.00%")));
}

// The overflow leaves at the left end, wherever the new answer went in: cdab with 1 typed after cd
// becomes cd1ab, C is recorded, and d1ab stays as DAAB. Rewriting the box also moves the caret
// from the middle to the end.
void InputControllerTest::fifthAnswerTypedInTheMiddle() {
    window->type(QStringLiteral("cdab"));
    window->caret = 2;
    window->type(QStringLiteral("1"));
    QCOMPARE(window->text1_, QStringLiteral("DAAB"));
    QCOMPARE(window->caret, 4);
    QCOMPARE(tally->content(), tallyFile("0010", "C", ""));
}

void InputControllerTest::backspaceRemovesAPendingAnswer() {
    window->type(QStringLiteral("abc\bd"));
    QCOMPARE(window->text1_, QStringLiteral("abd"));
    QCOMPARE(tally->content(), freshFile);
}

// Four answers do not overflow, so Enter alone records them: 1b2D maps to ABBD, which gives A=1,
// B=2, D=1. The CR LF in the note is stored as a backslash and an n, keeping the note on one line
// of the file.
void InputControllerTest::enterCommitsInOrderAndSavesTheNote() {
    window->type(QStringLiteral("1b2D"));
    window->note = QStringLiteral("first\r\nsecond");
    window->controller.keyDown(13);
    QCOMPARE(window->text1_, QString());
    QCOMPARE(tally->content(), tallyFile("1201", "ABBD", "first\\nsecond"));
    QCOMPARE(window->label2, QStringLiteral("最后输入：ABBD"));
}

// Enter saves the note even when there is no answer to record. With a total of 0 the report lists
// no letters and shows an average of 0.00.
void InputControllerTest::enterWithAnEmptyBoxSavesTheNote() {
    window->controller.keyDown(13);
    QCOMPARE(tally->content(), tallyFile("0000", "", "note"));
    QCOMPARE(window->label2, QStringLiteral("最后输入："));
    QCOMPARE(window->label1, QStringLiteral("统计结果：\r\n总计：0\r\n平均：0.00"));
}

void InputControllerTest::otherKeysDoNotCommit() {
    window->type(QStringLiteral("ab"));
    // Line feed is among them: only 13 commits, not 10.
    for (const int key : {10, 27, 32, 65})
        window->controller.keyDown(key);
    QCOMPARE(window->text1_, QStringLiteral("ab"));
    QCOMPARE(tally->content(), freshFile);
}

void InputControllerTest::commitRefreshesLastWithNothingPending() {
    window->type(QStringLiteral("ab"));
    // Typing has already refreshed the labels; clearing the log leaves just the captions set by
    // the commit.
    window->captionLog.clear();
    window->controller.CommitInput();
    // The commit refreshes twice. The first time AB is already recorded while the box still holds
    // ab, so the label reads ABab; emptying the box triggers the second, which leaves AB. Without
    // that second refresh the label would show the answers twice.
    QCOMPARE(window->captionLog,
             (QStringList{"Label1", "Label2:最后输入：ABab", "Label1", "Label2:最后输入：AB"}));
}

// Pending answers are thrown away without being counted, and the unchanged file shows that the
// note in the box was not saved either.
void InputControllerTest::clearRecordsNothingAndKeepsTheNote() {
    window->type(QStringLiteral("abc"));
    window->controller.clear();
    QCOMPARE(window->text1_, QString());
    QCOMPARE(window->label2, QStringLiteral("最后输入："));
    QCOMPARE(tally->content(), freshFile);
}

// Calls CommitInput directly, with no Enter key, and expects the same result: both answers and the
// note are in the file.
void InputControllerTest::closingWithPendingAnswers() {
    window->type(QStringLiteral("cc"));
    window->controller.CommitInput();
    QCOMPARE(tally->content(), tallyFile("0020", "CC", "note"));
}

// Six answers are two more than can wait, so the first two, A and B, are recorded in one event and
// CDAB stays.
void InputControllerTest::pasteRecordsAllButTheLastFour() {
    window->paste(QStringLiteral("ABCDAB"));
    QCOMPARE(window->text1_, QStringLiteral("CDAB"));
    QCOMPARE(window->caret, 4);
    QCOMPARE(tally->content(), tallyFile("1100", "AB", ""));
}

void InputControllerTest::unrecordableCharactersAreDropped_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("digits 0 and 5 to 9") << "a0b5c9"
                                         << "abc"
                                         << "" << freshFile;
    QTest::newRow("blanks and punctuation") << " a;b= "
                                            << "ab"
                                            << "" << freshFile;
    QTest::newRow("beyond one byte") << "aé中b"
                                     << "ab"
                                     << "" << freshFile;
    // Dropping comes before counting: nine characters shrink to 12341, one over four, so one
    // answer is recorded. Counting first would have recorded five.
    QTest::newRow("excess counted after dropping") << "1.2.3.4.1"
                                                   << "BCDA"
                                                   << "A" << tallyFile("1000", "A", "");
    QTest::newRow("nothing left") << "0 9"
                                  << ""
                                  << "" << freshFile;
}

void InputControllerTest::unrecordableCharactersAreDropped() {
    QFETCH(QString, pasted);
    QFETCH(QString, box);
    QFETCH(QString, memory);
    QFETCH(QByteArray, file);

    window->paste(pasted);
    QCOMPARE(window->text1_, box);
    QCOMPARE(window->caret, box.size());
    // memory is what the row expects to be recorded; the label shows it directly followed by the
    // box.
    QCOMPARE(window->label2, QStringLiteral("最后输入：") + memory + box);
    QCOMPARE(tally->content(), file);
}

// The key filter stops a typed e or z, but a paste does not pass through it: both letters are
// recorded as E and Z under keys added to the file. The report still leaves E out.
void InputControllerTest::pastedLettersBeyondDAreRecorded() {
    window->paste(QStringLiteral("ezABCD"));
    QCOMPARE(window->text1_, QStringLiteral("ABCD"));
    QCOMPARE(tally->content(), QByteArray("[Statistics]\nA=0\nB=0\nC=0\nD=0\nE=1\nZ=1\n"
                                          "[Memory]\nLastChoices=EZ\n[Note]\nNote=\n"));
    QVERIFY(!window->label1.contains(u'E'));
}

// One letter that cannot be counted does not stop the others. Of abcb, A and C are saved and both
// Bs fail, so LastChoices is AC and B's line stays as it was. The box is emptied all the same, and
// the two failures of B are merged into one entry with answers at 2.
void InputControllerTest::failureInTheMiddleOfACommit() {
    tally->setContent("[Statistics]\nA=0\nB=ZIK0ZJ\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                      "[Note]\nNote=\n");
    window->type(QStringLiteral("abcb"));
    window->controller.CommitInput();
    QCOMPARE(tally->content(), QByteArray("[Statistics]\nA=1\nB=ZIK0ZJ\nC=1\nD=0\n[Memory]\n"
                                          "LastChoices=AC\n[Note]\nNote=note\n"));
    QCOMPARE(window->text1_, QString());
    QCOMPARE(window->label2, QStringLiteral("最后输入：AC"));
    QCOMPARE(window->shownFailures.size(), 1);
    QCOMPARE(window->shownFailures[0].size(), 1);
    QCOMPARE(window->shownFailures[0][0].letter, QStringLiteral("B"));
    QCOMPARE(window->shownFailures[0][0].answers, 2);
    QCOMPARE(window->shownFailures[0][0].status.code, StoreStatus::Code::CountAtLimit);
}

// Eight answers are pasted, so the first four, AAAB, are recorded: three As fail on a count that
// is no numeral, and B succeeds. The failures arrive in a single call with one entry for all
// three.
void InputControllerTest::failuresOfAPasteAreShownOnce() {
    tally->setContent("[Statistics]\nA=1 2\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n");
    window->paste(QStringLiteral("AAABAAAA"));
    QCOMPARE(window->text1_, QStringLiteral("AAAA"));
    QCOMPARE(window->shownFailures.size(), 1);
    const StoreStatus notANumeral =
        StoreStatus::of(StoreStatus::Code::CountNotANumeral, {}, QStringLiteral("1 2"));
    QCOMPARE(window->shownFailures[0], (QList<RecordingFailure>{{"A", notANumeral, 3}}));
    QVERIFY(tally->content().contains("B=1\n"));
}

void InputControllerTest::noteLineBreaksAreEncoded_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("LF from the toolkit") << "one\ntwo" << QByteArray("one\\ntwo");
    QTest::newRow("CR LF") << "one\r\ntwo" << QByteArray("one\\ntwo");
    QTest::newRow("lone CR") << "one\rtwo" << QByteArray("one\\ntwo");
    QTest::newRow("paragraph separator") << "one\u2029two" << QByteArray("one\\ntwo");
    // The stored value gets an outer pair of quotes so that the blanks at its ends survive; the
    // inner quotes are stored unchanged.
    QTest::newRow("blanks and quotes at the ends")
        << " \"quoted\" " << QByteArray("\" \"quoted\" \"");
}

void InputControllerTest::noteLineBreaksAreEncoded() {
    QFETCH(QString, note);
    QFETCH(QByteArray, stored);

    window->note = note;
    // With the box empty, the commit writes nothing but the note.
    window->controller.CommitInput();
    QCOMPARE(tally->content(), tallyFile("0000", "", stored));
}

void InputControllerTest::longPasteIsConsumedInLinearTime() {
    // On a memory-backed folder where there is one, so the time measured is the program's.
    const QString fastFolder = QStringLiteral("/dev/shm");
    // Destroys the first tally before the next is made; the assignment alone would build the new
    // one while the old still existed.
    tally.reset();
    tally = QDir(fastFolder).exists() ? std::make_unique<TemporaryTally>(fastFolder)
                                      : std::make_unique<TemporaryTally>();
    tally->setContent(freshFile);

    const auto timePaste = [this](qsizetype length) {
        // Drops the four answers left by the paste before, so that each paste records its own
        // length less four. It runs before the timer starts and is not measured.
        window->controller.clear();
        QElapsedTimer timer;
        timer.start();
        window->paste(QString(length, u'a'));
        return timer.nsecsElapsed();
    };
    const qint64 shortPaste = timePaste(25'000);
    const qint64 longPaste = timePaste(100'000);

    QCOMPARE(window->text1_, QStringLiteral("AAAA"));
    QCOMPARE(window->caret, 4);
    // Each paste leaves four answers in the box: 24,996 + 99,996 = 124,992 recorded.
    const qint64 recorded = 25'000 - 4 + 100'000 - 4;
    // Counts are stored in base 36 with capital letters, so 124,992 appears in the file as 2OG0,
    // while the report shows it in decimal.
    const QByteArray count = QByteArray::number(recorded, 36).toUpper();
    QCOMPARE(tally->content(), tallyFile("0000", "AAAAA", "").replace("A=0", "A=" + count));
    QVERIFY(window->label1.contains(QStringLiteral("A=%1, 100.00%").arg(recorded)));
    // Five remembered answers, the most LastChoices keeps here, followed by the four in the box.
    QCOMPARE(window->label2, QStringLiteral("最后输入：AAAAAAAAA"));
    // Four times the text takes about four times as long; quadratic work would take 16.
    qInfo("25,000 pasted: %lld ms; 100,000 pasted: %lld ms", shortPaste / 1'000'000,
          longPaste / 1'000'000);
    // The limit of 8 lies between the two growth rates, leaving room for timing noise on either
    // side.
    QVERIFY2(longPaste < 8 * shortPaste, "the cost of a paste grows faster than its length");
}

// A paste whose save fails: the labels show what the file holds, not what was recorded in
// memory, and the failure counts the answers that were not saved.
void InputControllerTest::failedSaveRefreshesTheLabelsFromTheFile() {
    tally->setContent("[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n"
                      "[Note]\nNote=\n");
    window->type(QStringLiteral("b"));
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner | QFile::ReadUser));
    // Joined to the waiting b, this makes eleven answers: the first seven, BABCDAB, are recorded
    // in memory and cannot be saved, and CDAB stays in the box.
    window->paste(QStringLiteral("abcdabcdab"));
    // Builds the texts anew from the file and the current box, to compare with what the controller
    // has put in the labels.
    const ReportTexts fromFile = RefreshReport(window->text1());
    QCOMPARE(window->label1, fromFile.report);
    QCOMPARE(window->label2, fromFile.lastInput);
    QVERIFY(window->label1.contains(QStringLiteral("A=1, 100.00%")));
    const mRWINI::Batch::Result result = window->results.last();
    QCOMPARE(result.outcome, mRWINI::Batch::Outcome::Failed);
    QCOMPARE(result.status.code, StoreStatus::Code::ReadOnlyMark);
    QCOMPARE(result.unsavedAnswers, 7);
    // Held answers are kept mapped and in order, including the b typed before the file became
    // read-only.
    QCOMPARE(window->controller.unsavedAnswers(), QStringLiteral("BABCDAB"));
}

// Nothing is held between events: a change made to the file between two keystrokes is what
// the next one builds on.
void InputControllerTest::handHeldEditBetweenKeystrokesIsSeen() {
    window->type(QStringLiteral("aaaa"));
    tally->setContent("[Statistics]\nA=50\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                      "[Note]\nNote=\n");
    // The fifth a records one answer on top of the 50 just written, giving 51; a count remembered
    // from the earlier keystrokes would have given 1.
    window->type(QStringLiteral("a"));
    QCOMPARE(tally->content(), QByteArray("[Statistics]\nA=51\nB=0\nC=0\nD=0\n[Memory]\n"
                                          "LastChoices=A\n[Note]\nNote=\n"));
}

// Sequences of keys and events against a file whose saves fail when it is read-only: "r"
// makes it read-only, "w" writable, "\n" is Enter, "x" another program's reset of the file,
// "h" the operator's 记录到当前文件, "t" 重试保存. The file ends with every answer once, in
// order, and never gets held answers after another program's change unless asked to.
void InputControllerTest::heldAnswers_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("held");

    // C and D are held while the file is read-only, and the next commit writes them ahead of the
    // new A: ABCDA, with A counted twice.
    QTest::newRow("held, then saved with the next answer")
        << "ab\nrcd\nwa\n"
        << tallyFile("2111", "ABCDA", "note") << "";
    // Three commits fail in a row, and the last Enter, with an empty box, saves all seven answers.
    // LastChoices keeps the final five of ABCDDDD.
    QTest::newRow("held across several failing events") << "rab\nc\ndddd\nw\n"
                                                        << tallyFile("1114", "CDDDD", "note") << "";
    QTest::newRow("retry alone saves what is held")
        << "ra\nwt" << tallyFile("1000", "A", "note") << "";
    QTest::newRow("still failing: all held, nothing written")
        << "a\nrbc\nd\n"
        << tallyFile("1000", "A", "note") << "BCD";
    // After the reset, B and C stay held while the new D is saved by itself, so the file holds D
    // alone.
    QTest::newRow("another program's change: held answers wait")
        << "a\nrbc\nwx\nd\n"
        << tallyFile("0001", "D", "note") << "BC";
    // Recording on request adds B and C to the reset file but not the note, which stays empty.
    QTest::newRow("recorded into the changed file when asked")
        << "a\nrbc\nwxh" << tallyFile("0110", "BC", "") << "";
}

void InputControllerTest::heldAnswers() {
    QFETCH(QString, script);
    QFETCH(QByteArray, file);
    QFETCH(QString, held);
    tally->setContent(freshFile);
    window->controller.text1Changed();
    const QByteArray path = QFile::encodeName(tally->path());
    for (const QChar step : script) {
        if (step == u'r')
            QCOMPARE(::chmod(path.constData(), 0444), 0);
        else if (step == u'w')
            QCOMPARE(::chmod(path.constData(), 0644), 0);
        else if (step == u'\n')
            window->controller.keyDown(13);
        else if (step == u'x')
            tally->setContent(freshFile);
        else if (step == u'h')
            window->controller.recordHeldIntoCurrentFile();
        else if (step == u't')
            window->controller.retrySave();
        else
            window->type(QString(step));
    }
    QCOMPARE(tally->content(), file);
    QCOMPARE(window->controller.unsavedAnswers(), held);
    // Held answers wait for the operator only after another program's change. The row holding BCD
    // without an x expects false, as there a later save may still write them.
    QCOMPARE(window->controller.heldWaitsForOperator(), script.contains(u'x') && !held.isEmpty());
}

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(InputControllerTest)
#include "input_controller_test.moc"
