/*
 * Checks the score figures, the item-rest correlation and KR-20 on small sets of sheets whose
 * results can be worked by hand. Each _data slot fills a table, the slot of the same name runs
 * once per row of it, and an expected -2 means that no figure may come back. ItemRestCorrelations
 * is compared with the free functions on the same rows, so its sums worked out once must agree
 * with a direct calculation.
 */
#include "test/test_figures.h"

#include "test/five_sheets_testing.h"

#include <QTest>

#include <cmath>

class TestFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void figures();
    void correlations_data();
    void correlations();
    void reliability_data();
    void reliability();
    void reliabilityWithoutAnItem_data();
    void reliabilityWithoutAnItem();
};

void TestFiguresTest::figures() {
    // Against the keys A, B the sheets score 2, 1 and 0. Sheet 4 is taken back; were it counted,
    // its 2 would raise the mean to 1.25.
    const QList<SheetRow> rows{
        {1, "AB", false}, {2, "AA", false}, {3, "CC", false}, {4, "AB", true}};
    const ScoreFigures figures = ScoreFiguresOf(rows, {"A", "B"});
    QCOMPARE(figures.sheets, qint64(3));
    QCOMPARE(figures.mean, 1.0);
    // The distances from the mean are 1, 0 and -1: their squares sum to 2, divided by 3 sheets and
    // not by 2.
    QVERIFY(qAbs(figures.variance - 2.0 / 3.0) < 1e-12);
    QVERIFY(qAbs(figures.deviation - std::sqrt(2.0 / 3.0)) < 1e-12);
    QCOMPARE(ScoreFiguresOf({}, {"A"}).sheets, qint64(0));
}

void TestFiguresTest::correlations_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("expected");

    // Item 1 is right on three of the five sheets and the rest score 2, 1, 1, 1, 0: covariance 0.8
    // − 0.6 = 0.2, divided by √(0.24 × 0.4), is 0.645497.
    QTest::newRow("item 1") << FiveSheets << KeyedA << 0 << 0.645497;
    QTest::newRow("item 2") << FiveSheets << KeyedA << 1 << 0.327327;
    QTest::newRow("item 3: no covariance") << FiveSheets << KeyedA << 2 << 0.0;
    QTest::newRow("an item without a key") << FiveSheets << QStringList{"A", "", "A"} << 1 << -2.0;
    // The other item still varies (1, 0), so it is the lack of variance in item 1 itself that
    // leaves no figure.
    QTest::newRow("everyone correct: no variance")
        << QList<SheetRow>{{1, "AA", false}, {2, "AB", false}} << QStringList{"A", "A"} << 0
        << -2.0;
}

// expected -2 stands for no correlation.
void TestFiguresTest::correlations() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QStringList, keys);
    QFETCH(int, item);
    QFETCH(double, expected);

    const std::optional<double> r = ItemRestCorrelation(rows, keys, item);
    QCOMPARE(r.has_value(), expected > -2);
    if (r)
        QVERIFY2(qAbs(*r - expected) < 1e-6, qPrintable(QString::number(*r)));
    // With the scores worked out once, the same figure.
    QCOMPARE(ItemRestCorrelations(rows, keys).of(item), r);
}

void TestFiguresTest::reliability_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<double>("expected");

    // The scores 3, 2, 2, 1, 0 have σ² 1.04 and each item a p q of 0.24: 1.5 × (1 − 0.72 / 1.04) =
    // 0.461538.
    QTest::newRow("FiveSheets sheets") << FiveSheets << KeyedA << 0.461538;
    QTest::newRow("one keyed item") << FiveSheets << QStringList{"A", "", ""} << -2.0;
    // Each sheet has one right answer, so σ² is 0 and the formula would divide by it.
    QTest::newRow("equal scores") << QList<SheetRow>{{1, "AB", false}, {2, "BA", false}}
                                  << QStringList{"A", "A"} << -2.0;
    // Scores 2, 2, 0, 0: every item splits alike, KR-20 is 1.
    QTest::newRow("perfectly consistent")
        << QList<SheetRow>{{1, "AA", false}, {2, "AA", false}, {3, "BB", false}, {4, "  ", false}}
        << QStringList{"A", "A"} << 1.0;
}

void TestFiguresTest::reliability() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QStringList, keys);
    QFETCH(double, expected);

    const std::optional<double> kr20 = Kr20(rows, keys);
    QCOMPARE(kr20.has_value(), expected > -2);
    if (kr20)
        QVERIFY2(qAbs(*kr20 - expected) < 1e-6, qPrintable(QString::number(*kr20)));
}

// Worked by hand over FiveSheets: without item 1 the scores are 2, 1, 1, 1, 0 (σ² 0.4, Σpq
// 0.48), without item 2 2, 1, 2, 1, 0 (σ² 0.56), without item 3 2, 2, 1, 0, 0 (σ² 0.8).
void TestFiguresTest::reliabilityWithoutAnItem_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("expected");

    // Two items remain, so the factor is 2: 2 × (1 − 0.48 / 0.4) = −0.4. KR-20 falls below zero
    // once Σ p q exceeds σ².
    QTest::newRow("without item 1") << FiveSheets << KeyedA << 0 << -0.4;
    QTest::newRow("without item 2") << FiveSheets << KeyedA << 1 << 0.285714;
    QTest::newRow("without item 3") << FiveSheets << KeyedA << 2 << 0.8;
    QTest::newRow("an item without a key") << FiveSheets << QStringList{"A", "", "A"} << 1 << -2.0;
    QTest::newRow("one keyed item would remain")
        << FiveSheets << QStringList{"A", "", "A"} << 0 << -2.0;
    // Items 1 and 2 give both sheets a 2; only the item left out tells them apart.
    QTest::newRow("the rest without variance")
        << QList<SheetRow>{{1, "AAB", false}, {2, "AAA", false}} << KeyedA << 2 << -2.0;
    // Item 1 keyed AB is right on every sheet; the rest's scores 2, 2, 1, 1, 1 (σ² 0.24) carry
    // only item 2's p q, 0.24.
    QTest::newRow("a key of several answers")
        << FiveSheets << QStringList{"AB", "A", "A"} << 2 << 0.0;
}

// expected -2 stands for none; the figure is also Kr20 over the keys without the item's.
void TestFiguresTest::reliabilityWithoutAnItem() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QStringList, keys);
    QFETCH(int, item);
    QFETCH(double, expected);

    const std::optional<double> kr20 = ItemRestCorrelations(rows, keys).kr20Without(item);
    QCOMPARE(kr20.has_value(), expected > -2);
    if (kr20)
        QVERIFY2(qAbs(*kr20 - expected) < 1e-6, qPrintable(QString::number(*kr20)));
    QStringList without = keys;
    // For an item without a key the two differ by design: Kr20 still gives a figure from the other
    // keyed items, while kr20Without gives nothing. Only keyed items are compared.
    if (!keys[item].isEmpty()) {
        without[item].clear();
        const std::optional<double> reference = Kr20(rows, without);
        QCOMPARE(kr20.has_value(), reference.has_value());
        if (kr20)
            QVERIFY(qAbs(*kr20 - *reference) < 1e-9);
    }
}

QTEST_GUILESS_MAIN(TestFiguresTest)
#include "test_figures_test.moc"
