/*
 * Checks the groups, counts, correlations and reliability against small sets of sheets whose
 * results can be followed by hand. Most cases share one fixture, whose sixth row is taken back: it
 * would change the figures if it were let in. Cases without a result expect -2, and the test
 * functions then check that the optional is empty.
 */
#include "sheet_groups.h"

#include <QTest>

namespace {

// Five sheets of three items keyed A, worked out by hand: scores 3, 2, 2, 1, 0.
const QList<SheetRow> five{{1, "AAA", false}, {2, "AAB", false}, {3, "ABA", false},
                           {4, "BBA", false}, {5, "BBB", false}, {6, "AAA", true}};
const QStringList keyedA{"A", "A", "A"};

} // namespace

class SheetGroupsTest : public QObject {
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void countsOfTheGroups();
    void correlations_data();
    void correlations();
    void reliability_data();
    void reliability();
};

void SheetGroupsTest::groups_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QList<qint64>>("upper");
    QTest::addColumn<QList<qint64>>("lower");

    // 27 % of five is 1.35, rounded to one sheet a group. The perfect sheet 6 would head the
    // ranking with sheet 1 but for being taken back.
    QTest::newRow("five sheets, one each") << five << QList<qint64>{1} << QList<qint64>{5};
    // Scores 3, 2, 2, 2, 1, 1, 1, 0, 0, 0: three each; the tie at 2 goes by number.
    const QList<SheetRow> ten{{1, "AAA", false}, {2, "AAB", false}, {3, "ABA", false},
                              {4, "BAA", false}, {5, "ABB", false}, {6, "BAB", false},
                              {7, "BBA", false}, {8, "BBB", false}, {9, "  B", false},
                              {10, "CCC", false}};
    // 27 % of ten is 2.7, so three. Sheets 2, 3 and 4 tie at 2 for the two places left in the
    // upper group, and 4 loses by its number.
    QTest::newRow("ties at the border, by number")
        << ten << QList<qint64>{1, 2, 3} << QList<qint64>{8, 9, 10};
    // Two sheets stand, and 0.54 rounds up to one each.
    QTest::newRow("a sheet taken back takes no part")
        << QList<SheetRow>{{1, "AAA", true}, {2, "AAB", false}, {3, "BBB", false}}
        << QList<qint64>{2} << QList<qint64>{3};
    QTest::newRow("no sheets") << QList<SheetRow>{} << QList<qint64>{} << QList<qint64>{};
}

void SheetGroupsTest::groups() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QList<qint64>, upper);
    QFETCH(QList<qint64>, lower);

    const SheetGroups groups = GroupSheets(rows, keyedA);
    QCOMPARE(groups.upper, upper);
    QCOMPARE(groups.lower, lower);
}

void SheetGroupsTest::countsOfTheGroups() {
    const QList<SheetRow> rows{
        {1, "AB", false}, {2, "A ", false}, {3, "CD", false}, {4, "DD", false}};
    // The groups are set by hand, so the counting is tested apart from the ranking.
    const SheetGroups groups{{1, 2}, {3, 4}};
    QCOMPARE(SheetGroupCounts(rows, groups, 0),
             (GroupCounts{{2, 0, 0, 0}, {0, 0, 1, 1}, 2, 2, true}));
    // A blank counts in no letter, and the group's size stays.
    QCOMPARE(SheetGroupCounts(rows, groups, 1),
             (GroupCounts{{0, 1, 0, 0}, {0, 0, 0, 2}, 2, 2, true}));
}

void SheetGroupsTest::correlations_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("item");
    QTest::addColumn<double>("expected");

    QTest::newRow("item 1") << five << keyedA << 0 << 0.645497;
    // Marks 1, 1, 0, 0, 0 against rests 2, 1, 2, 1, 0 give 3 / √84.
    QTest::newRow("item 2") << five << keyedA << 1 << 0.327327;
    // Both series vary, so the result is a real 0 and not an absent one.
    QTest::newRow("item 3: no covariance") << five << keyedA << 2 << 0.0;
    QTest::newRow("an item without a key") << five << QStringList{"A", "", "A"} << 1 << -2.0;
    // Item 1 is right on both sheets; only the rest of the test varies.
    QTest::newRow("everyone correct: no variance")
        << QList<SheetRow>{{1, "AA", false}, {2, "AB", false}} << QStringList{"A", "A"} << 0
        << -2.0;
}

// expected -2 stands for no correlation.
void SheetGroupsTest::correlations() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QStringList, keys);
    QFETCH(int, item);
    QFETCH(double, expected);

    const std::optional<double> r = ItemRestCorrelation(rows, keys, item);
    // A correlation lies between -1 and 1, so -2 cannot be mistaken for one.
    QCOMPARE(r.has_value(), expected > -2);
    if (r)
        QVERIFY2(qAbs(*r - expected) < 1e-6, qPrintable(QString::number(*r)));
}

void SheetGroupsTest::reliability_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<double>("expected");

    QTest::newRow("five sheets") << five << keyedA << 0.461538;
    // The factor k / (k − 1) has no value for k = 1.
    QTest::newRow("one keyed item") << five << QStringList{"A", "", ""} << -2.0;
    // Each sheet has one item right, so the variance of the scores is 0.
    QTest::newRow("equal scores") << QList<SheetRow>{{1, "AB", false}, {2, "BA", false}}
                                  << QStringList{"A", "A"} << -2.0;
    // Scores 2, 2, 0, 0: every item splits alike, KR-20 is 1.
    QTest::newRow("perfectly consistent")
        << QList<SheetRow>{{1, "AA", false}, {2, "AA", false}, {3, "BB", false}, {4, "  ", false}}
        << QStringList{"A", "A"} << 1.0;
}

void SheetGroupsTest::reliability() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QStringList, keys);
    QFETCH(double, expected);

    const std::optional<double> kr20 = Kr20(rows, keys);
    QCOMPARE(kr20.has_value(), expected > -2);
    // The expected values are rounded to six decimals, hence the tolerance.
    if (kr20)
        QVERIFY2(qAbs(*kr20 - expected) < 1e-6, qPrintable(QString::number(*kr20)));
}

QTEST_GUILESS_MAIN(SheetGroupsTest)
#include "sheet_groups_test.moc"
