/*
 * Checks taking back the newest answer by setting the whole content of a temporary tally, calling
 * TakeBackAnswer and comparing the content afterwards byte for byte. A table covers single calls,
 * and two further tests cover a refused count and a run of calls that empties the memory.
 */
#include "take_back.h"

#include "add_sum.h"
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
    void downToAnEmptyMemory();
};

void TakeBackTest::takesBackTheNewest_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QByteArray>("after");

    // B=10 is 36 in base 36, so one less is Z; a decimal reading would give 9.
    QTest::newRow("newest of five")
        << QByteArray("[Statistics]\nA=3\nB=10\n[Memory]\nLastChoices=AABAB\n") << "B"
        << QByteArray("[Statistics]\nA=3\nB=Z\n[Memory]\nLastChoices=AABA\n");
    QTest::newRow("count 0 stays 0")
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=A\n") << "A"
        << QByteArray("[Statistics]\nA=0\n[Memory]\nLastChoices=\n");
    // Reading the missing count leaves C=0 behind, which is why a [Statistics] section appears
    // after [Memory].
    QTest::newRow("missing count stays 0")
        << QByteArray("[Memory]\nLastChoices=C\n") << "C"
        << QByteArray("[Memory]\nLastChoices=\n[Statistics]\nC=0\n");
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
    QCOMPARE(TakeBackAnswer().value_or(QString()), letter);
    QCOMPARE(tally.content(), after);
}

void TakeBackTest::countThatIsNoNumeralIsLeftAlone() {
    TemporaryTally tally;
    const QByteArray before = "[Statistics]\nB=+5\n[Memory]\nLastChoices=AB\n";
    tally.setContent(before);
    // The content is compared after the exception as well, to show that neither the count nor
    // "LastChoices" was touched.
    QVERIFY_THROWS_EXCEPTION(RecordError, TakeBackAnswer());
    QCOMPARE(tally.content(), before);
}

void TakeBackTest::downToAnEmptyMemory() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n");
    // Six answers, ABCDDA, but the memory keeps the last five, BCDDA. Taken back from the end they
    // read ADDCB, and the first A can no longer be reached, so its count stays at 1.
    for (const quint8 choice : {1, 2, 3, 4, 4, 1})
        AddSum(choice);
    QString taken;
    while (const std::optional<QString> letter = TakeBackAnswer())
        taken += *letter;
    QCOMPARE(taken, QStringLiteral("ADDCB"));
    QCOMPARE(tally.content(),
             QByteArray("[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"));
}

QTEST_GUILESS_MAIN(TakeBackTest)
#include "take_back_test.moc"
