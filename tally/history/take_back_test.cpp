/*
 * Checks the take back of one recorded answer by comparing the whole file before and after. Most
 * tests call TakeBackAnswer directly with no batch open, so the result can be read at once; the
 * put back test goes through BatchedHistory, which remembers what was taken. Refused take backs
 * must leave each byte as it was.
 */
#include "history/take_back.h"

#include "add_sum.h"
#include "history/batched_history.h"
#include "mRWINI.h"
#include "temporary_tally.h"

#include <QTest>

// Before / after tables of taking back the newest answer.
class TakeBackTest : public QObject {
    Q_OBJECT

private slots:
    void takesBackTheNewest_data();
    void takesBackTheNewest();
    void countThatIsNoNumeralIsLeftAlone();
    void putBackRestoresWhatWasTaken_data();
    void putBackRestoresWhatWasTaken();
    void letterOfJunkIsRefused();
    void downToAnEmptyMemory();
};

void TakeBackTest::takesBackTheNewest_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QByteArray>("after");

    // Counts are base 36: 10 is 36, and one less is 35, written Z.
    QTest::newRow("newest of five")
        << QByteArray("[Statistics]\nA=3\nB=10\n[Memory]\nLastChoices=AABAB\n") << "B"
        << QByteArray("[Statistics]\nA=3\nB=Z\n[Memory]\nLastChoices=AABA\n");
    QTest::newRow("count 0 stays 0")
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=A\n") << "A"
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=\n");
    // The missing count reads as 0 and is written as 0, which adds a Statistics section after
    // Memory.
    QTest::newRow("missing count stays 0")
        << QByteArray("[Memory]\nLastChoices=C\n") << "C"
        << QByteArray("[Memory]\nLastChoices=\n[Statistics]\nC=0\n");
    // Nothing is taken, so the expected letter is empty and the file stays untouched.
    QTest::newRow("empty memory") << QByteArray("[Statistics]\nA=1\n[Memory]\nLastChoices=\n")
                                  << QString()
                                  << QByteArray("[Statistics]\nA=1\n[Memory]\nLastChoices=\n");
}

void TakeBackTest::takesBackTheNewest() {
    QFETCH(QByteArray, before);
    QFETCH(QString, letter);
    QFETCH(QByteArray, after);
    TemporaryTally tally;
    tally.setContent(before);
    const std::optional<TakenBack> taken = TakeBackAnswer()->taken;
    QCOMPARE(taken ? taken->letter : QString(), letter);
    QCOMPARE(tally.content(), after);
}

// Taking back, then putting back, gives the file it started from.
void TakeBackTest::putBackRestoresWhatWasTaken_data() {
    QTest::addColumn<QByteArray>("before");
    // Whether taking back A really lowered its count. When it was already 0, the put back must
    // leave it at 0: raising it to 1 would not give back the starting file.
    QTest::addColumn<bool>("countLowered");
    QTest::newRow("count 5") << QByteArray("[Statistics]\nA=5\nB=1\n[Memory]\nLastChoices=BA\n")
                             << true;
    QTest::newRow("count already 0 (hand-edited)")
        << QByteArray("[Statistics]\nA=0\nB=1\n[Memory]\nLastChoices=BA\n") << false;
    QTest::newRow("memory of five")
        << QByteArray("[Statistics]\nA=0\nB=9\n[Memory]\nLastChoices=BBBBA\n") << false;
}

void TakeBackTest::putBackRestoresWhatWasTaken() {
    QFETCH(QByteArray, before);
    QFETCH(bool, countLowered);
    TemporaryTally tally;
    tally.setContent(before);
    BatchedHistory history;
    const std::optional<TakenBack> taken = history.takeBackEarlierAnswer()->taken;
    QVERIFY(taken);
    // The third member keeps its default of false, since no stack is open in these files.
    QCOMPARE(*taken, (TakenBack{QStringLiteral("A"), countLowered}));
    QCOMPARE(history.putBack().code, StepOutcome::Code::Done);
    QCOMPARE(tally.content(), before);
}

// A letter the recorder cannot record is refused before anything is read or written.
void TakeBackTest::letterOfJunkIsRefused() {
    TemporaryTally tally;
    // The three bytes after B are the UTF-8 form of one character, so the newest letter is that
    // character and B is never reached.
    const QByteArray before = "[Statistics]\nB=1\n[Memory]\nLastChoices=B\xe4\xb8\xad\n";
    tally.setContent(before);
    const TakeBackResult result = *TakeBackAnswer();
    QVERIFY(!result.taken);
    QCOMPARE(result.status.code, StoreStatus::Code::NotALetter);
    QCOMPARE(result.letter, QStringLiteral("中"));
    QCOMPARE(tally.content(), before);
}

void TakeBackTest::countThatIsNoNumeralIsLeftAlone() {
    TemporaryTally tally;
    // A sign is not part of a base-36 numeral. The refusal covers the whole change, so the letter
    // B stays in LastChoices as well.
    const QByteArray before = "[Statistics]\nB=+5\n[Memory]\nLastChoices=AB\n";
    tally.setContent(before);
    const TakeBackResult result = *TakeBackAnswer();
    QVERIFY(!result.taken);
    QCOMPARE(result.status.code, StoreStatus::Code::CountNotANumeral);
    QCOMPARE(result.status.detail, QStringLiteral("+5"));
    QCOMPARE(tally.content(), before);
}

void TakeBackTest::downToAnEmptyMemory() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n");
    // Records A B C D D A. LastChoices keeps the newest five, so the first A drops out of it while
    // its count stays.
    for (const quint8 choice : {1, 2, 3, 4, 4, 1})
        AddSum(choice);
    QString taken;
    // Ends at the first result with nothing taken, which is when LastChoices is empty. The letters
    // come newest first, ADDCB, and the A that had dropped out remains as A=1.
    while (const std::optional<TakenBack> answer = TakeBackAnswer()->taken)
        taken += answer->letter;
    QCOMPARE(taken, QStringLiteral("ADDCB"));
    QCOMPARE(tally.content(),
             QByteArray("[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"));
}

QTEST_GUILESS_MAIN(TakeBackTest)
#include "take_back_test.moc"
