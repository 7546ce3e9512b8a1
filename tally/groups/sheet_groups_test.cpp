/*
 * Checks the split into groups and the counting within them separately. The split runs on rows
 * with known scores, while the counting gets its groups by hand, so an error in the ranking cannot
 * disturb it.
 */
#include "groups/sheet_groups.h"

#include "test/five_sheets_testing.h"

#include <QTest>

class SheetGroupsTest : public QObject {
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void countsOfTheGroups();
};

void SheetGroupsTest::groups_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QList<qint64>>("upper");
    QTest::addColumn<QList<qint64>>("lower");

    QTest::newRow("FiveSheets sheets, one each")
        << FiveSheets << QList<qint64>{1} << QList<qint64>{5};
    // Scores 3, 2, 2, 2, 1, 1, 1, 0, 0, 0: three each; the tie at 2 goes by number.
    const QList<SheetRow> ten{{1, "AAA", false}, {2, "AAB", false}, {3, "ABA", false},
                              {4, "BAA", false}, {5, "ABB", false}, {6, "BAB", false},
                              {7, "BBA", false}, {8, "BBB", false}, {9, "  B", false},
                              {10, "CCC", false}};
    // 27 % of ten is 2.7, rounded to 3. Sheet 1 leads, and of sheets 2, 3 and 4, all scoring 2,
    // only the first two fit in the upper group.
    QTest::newRow("ties at the border, by number")
        << ten << QList<qint64>{1, 2, 3} << QList<qint64>{8, 9, 10};
    // Two sheets stand, and 27 % of them, 0.54, rounds to 1 each. Were sheet 1 not left out, it
    // would take the upper place from sheet 2.
    QTest::newRow("a sheet taken back takes no part")
        << QList<SheetRow>{{1, "AAA", true}, {2, "AAB", false}, {3, "BBB", false}}
        << QList<qint64>{2} << QList<qint64>{3};
    QTest::newRow("no sheets") << QList<SheetRow>{} << QList<qint64>{} << QList<qint64>{};
}

void SheetGroupsTest::groups() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QList<qint64>, upper);
    QFETCH(QList<qint64>, lower);

    const SheetGroups groups = GroupSheets(rows, KeyedA);
    QCOMPARE(groups.upper, upper);
    QCOMPARE(groups.lower, lower);
}

void SheetGroupsTest::countsOfTheGroups() {
    const QList<SheetRow> rows{
        {1, "AB", false}, {2, "A ", false}, {3, "CD", false}, {4, "DD", false}};
    const SheetGroups groups{{1, 2}, {3, 4}};
    // The parentheses around the expected value keep the commas in its braces from splitting the
    // macro's arguments.
    QCOMPARE(SheetGroupCounts(rows, groups, 0),
             (GroupCounts{{2, 0, 0, 0}, {0, 0, 1, 1}, 2, 2, true}));
    // A blank counts in no letter, and the group's size stays.
    QCOMPARE(SheetGroupCounts(rows, groups, 1),
             (GroupCounts{{0, 1, 0, 0}, {0, 0, 0, 2}, 2, 2, true}));
}

QTEST_GUILESS_MAIN(SheetGroupsTest)
#include "sheet_groups_test.moc"
