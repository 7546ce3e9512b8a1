/*
 * Runs AddSum on a temporary tally file and compares the resulting text, so key order and
 * untouched lines are checked along with the numbers. Most tests set the content, record one or
 * more answers and read the file back; the tables supply counts, memories and choice numbers. The
 * failure test also checks the returned status and that the file has not changed.
 */
#include "add_sum.h"

#include "temporary_tally.h"

#include <QTest>

namespace {
// The section after Memory shows that changing the memory leaves what follows it alone.
const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";
}

class AddSumTest : public QObject {
    Q_OBJECT

private slots:
    void raisesTheCount_data();
    void raisesTheCount();
    void keepsTheLastFive_data();
    void keepsTheLastFive();
    void firstAnswerOfAFreshFile();
    void missingKeyIsWrittenAsZeroFirst();
    void sixAnswersInARow();
    void otherChoiceNumbersGetTheirOwnKey_data();
    void otherChoiceNumbersGetTheirOwnKey();
    void failureLeavesTheFileAsItWas_data();
    void failureLeavesTheFileAsItWas();
};

void AddSumTest::raisesTheCount_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("0 to 1") << QByteArray("0") << QByteArray("1");
    QTest::newRow("9 to A (10th answer)") << QByteArray("9") << QByteArray("A");
    // Z is 35, so one more carries into a second digit: 36 is 1 × 36 + 0.
    QTest::newRow("Z to 10 (36th answer)") << QByteArray("Z") << QByteArray("10");
    // ZZ is 35 × 36 + 35 = 1295, and 1296 is 36 squared.
    QTest::newRow("ZZ to 100 (1296th answer)") << QByteArray("ZZ") << QByteArray("100");
    QTest::newRow("small z to 10") << QByteArray("z") << QByteArray("10");
    // The count is parsed and written anew rather than edited as text, so padding is lost: 009 is
    // 9, and 10 is written as A.
    QTest::newRow("leading zeros dropped") << QByteArray("009") << QByteArray("A");
    // 2,147,483,646 is the highest count that can still be raised.
    QTest::newRow("ZIK0ZI to the largest count") << QByteArray("ZIK0ZI") << QByteArray("ZIK0ZJ");
}

void AddSumTest::raisesTheCount() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    TemporaryTally tally;
    // B has a count of its own to show that only the answered letter's count moves.
    tally.setContent("[Statistics]\nA=" + before + "\nB=7\n[Memory]\nLastChoices=\n");
    AddSum(1);
    QCOMPARE(tally.content(), "[Statistics]\nA=" + after + "\nB=7\n[Memory]\nLastChoices=A\n");
}

void AddSumTest::keepsTheLastFive_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<quint8>("choice");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("ABC + D") << QByteArray("ABC") << quint8(4) << QByteArray("ABCD");
    // ABCDA and B make six letters, and the oldest, the first A, drops out.
    QTest::newRow("ABCDA + B") << QByteArray("ABCDA") << quint8(2) << QByteArray("BCDAB");
    // A memory longer than five is not refused: the new letter is appended and the last five of
    // the ten are kept.
    QTest::newRow("edited memory cut to five")
        << QByteArray("AAAAAAAAB") << quint8(3) << QByteArray("AAABC");
}

void AddSumTest::keepsTheLastFive() {
    QFETCH(QByteArray, before);
    QFETCH(quint8, choice);
    QFETCH(QByteArray, after);

    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=1\nB=1\nC=1\nD=1\n[Memory]\nLastChoices=" + before + "\n");
    AddSum(choice);
    // Only the end of the file is compared, since which count rises depends on the choice.
    QVERIFY(tally.content().endsWith("[Memory]\nLastChoices=" + after + "\n"));
}

void AddSumTest::firstAnswerOfAFreshFile() {
    TemporaryTally tally;
    tally.setContent(freshFile);
    AddSum(1);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\n"
                                         "LastChoices=A\n[Note]\nNote=\n"));
}

// No content is set first, so both sections have to be created. Only the answered letter gets a
// key, and Statistics comes first because ApplyAnswers handles the counts before the memory.
void AddSumTest::missingKeyIsWrittenAsZeroFirst() {
    TemporaryTally tally;
    AddSum(1);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=1\n[Memory]\nLastChoices=A\n"));
}

void AddSumTest::sixAnswersInARow() {
    TemporaryTally tally;
    tally.setContent(freshFile);
    // The letters are ABCDAB: A and B reach 2, and the memory keeps the last five, BCDAB.
    for (const quint8 choice : {1, 2, 3, 4, 1, 2})
        AddSum(choice);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=2\nB=2\nC=1\nD=1\n[Memory]\n"
                                         "LastChoices=BCDAB\n[Note]\nNote=\n"));
}

void AddSumTest::otherChoiceNumbersGetTheirOwnKey_data() {
    QTest::addColumn<quint8>("choice");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("5 is E") << quint8(5) << QByteArray("E");
    // 64 + 27 is 91, the code of the bracket that also opens a section line.
    QTest::newRow("27 is an opening bracket") << quint8(27) << QByteArray("[");
    QTest::newRow("0 is @") << quint8(0) << QByteArray("@");
}

void AddSumTest::otherChoiceNumbersGetTheirOwnKey() {
    QFETCH(quint8, choice);
    QFETCH(QByteArray, key);

    TemporaryTally tally;
    tally.setContent(freshFile);
    AddSum(choice);
    // The second answer has to find the key that the first one wrote. For the bracket that is the
    // line "[=1", which must be read as a key and not as a section; otherwise the count would not
    // reach 2.
    AddSum(choice);
    QCOMPARE(tally.content(), "[Statistics]\nA=0\nB=0\nC=0\nD=0\n" + key +
                                  "=2\n[Memory]\n"
                                  "LastChoices=" +
                                  key + key + "\n[Note]\nNote=\n");
}

void AddSumTest::failureLeavesTheFileAsItWas_data() {
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<StoreStatus::Code>("code");

    QTest::newRow("blank between the digits")
        << QByteArray("1 2") << StoreStatus::Code::CountNotANumeral;
    QTest::newRow("sign") << QByteArray("-5") << StoreStatus::Code::CountNotANumeral;
    QTest::newRow("decimal point") << QByteArray("1.5") << StoreStatus::Code::CountNotANumeral;
    // The numeral is valid, but 2,147,483,647 leaves no room for one more.
    QTest::newRow("largest count ZIK0ZJ")
        << QByteArray("ZIK0ZJ") << StoreStatus::Code::CountAtLimit;
    // One above the limit is already refused when the stored text is parsed, hence the different
    // code.
    QTest::newRow("above the largest count")
        << QByteArray("ZIK0ZK") << StoreStatus::Code::CountTooLarge;
}

void AddSumTest::failureLeavesTheFileAsItWas() {
    QFETCH(QByteArray, count);
    QFETCH(StoreStatus::Code, code);

    TemporaryTally tally;
    // The key is present, so no default is written, and the file can be compared as a whole.
    const QByteArray before = "[Statistics]\nA=" + count + "\n[Memory]\nLastChoices=ABC\n";
    tally.setContent(before);
    const StoreStatus status = AddSum(1);
    QCOMPARE(status.code, code);
    // The detail is the stored text itself, not a number made from it.
    QCOMPARE(status.detail, QString::fromUtf8(count));
    QCOMPARE(tally.content(), before);
}

QTEST_GUILESS_MAIN(AddSumTest)
#include "add_sum_test.moc"
