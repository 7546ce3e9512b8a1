/*
 * Runs the invariant check over item file contents paired with rows, each case naming the breach
 * expected or none. The cases reach both its early answer, for a Last past the final row, and its
 * walk through the numbers.
 */
#include "test/test_invariant.h"

#include <QTest>

using Breach = std::optional<SheetCountedWithoutRow>;
// QTest holds column values as QVariant, which needs the type known to the meta-type system.
Q_DECLARE_METATYPE(Breach)

class TestInvariantTest : public QObject {
    Q_OBJECT

private slots:
    void sheetsCountedWithoutRow_data();
    void sheetsCountedWithoutRow();
};

void TestInvariantTest::sheetsCountedWithoutRow_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<Breach>("breach");

    // Sheet 2 is taken back but is still a row, so its number is not missing.
    const QList<SheetRow> three{{1, "A", false}, {2, "B", true}, {3, "C", false}};
    const Breach none;
    QTest::newRow("every counted sheet a row") << QByteArray("[Sheets]\nLast=3\n") << three << none;
    // The walk stops at row 2, past Last: rows not yet counted are no breach.
    QTest::newRow("counted fewer than the rows")
        << QByteArray("[Sheets]\nLast=1\n") << three << none;
    QTest::newRow("no section: kept before the test")
        << QByteArray("[Statistics]\nA=9\n") << QList<SheetRow>{} << none;
    QTest::newRow("a Last that is no number counts as none")
        << QByteArray("[Sheets]\nLast=x\n") << QList<SheetRow>{} << none;
    QTest::newRow("答卷.csv deleted") << QByteArray("[Sheets]\nLast=3\n") << QList<SheetRow>{}
                                      << Breach(SheetCountedWithoutRow{3, true, 0});
    QTest::newRow("an older 答卷.csv restored")
        << QByteArray("[Sheets]\nLast=5\n") << three << Breach(SheetCountedWithoutRow{5, true, 3});
    // Row 3 reaches Last, so the walk decides: 1 matches, then 3 comes where 2 is expected, and 2
    // is reported.
    QTest::newRow("a row removed by hand")
        << QByteArray("[Sheets]\nLast=3\n") << QList<SheetRow>{{1, "A", false}, {3, "C", false}}
        << Breach(SheetCountedWithoutRow{2, false, 2});
    QTest::newRow("the first rows removed by hand")
        << QByteArray("[Sheets]\nLast=3\n") << QList<SheetRow>{{3, "C", false}}
        << Breach(SheetCountedWithoutRow{1, false, 1});
    QTest::newRow("a removed row whose answers were taken back")
        << QByteArray("[Sheets]\nLast=3\nUndone=2\n")
        << QList<SheetRow>{{1, "A", false}, {3, "C", false}} << none;
    // Comparing Last with row 3 settles this before the walk, so the size of Last costs nothing.
    QTest::newRow("a Last far past the rows")
        << QByteArray("[Sheets]\nLast=9000000000000000000\n") << three
        << Breach(SheetCountedWithoutRow{9000000000000000000, true, 3});
}

void TestInvariantTest::sheetsCountedWithoutRow() {
    QFETCH(QByteArray, content);
    QFETCH(QList<SheetRow>, rows);
    QFETCH(Breach, breach);

    const Breach found = FindSheetCountedWithoutRow(content, rows);
    QCOMPARE(found.has_value(), breach.has_value());
    // Comparing field by field lets a failure show which part of the breach differs.
    if (found) {
        QCOMPARE(found->sheet, breach->sheet);
        QCOMPARE(found->pastLastRow, breach->pastLastRow);
        QCOMPARE(found->rows, breach->rows);
    }
}

QTEST_GUILESS_MAIN(TestInvariantTest)
#include "test_invariant_test.moc"
