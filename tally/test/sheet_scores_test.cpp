/*
 * Checks the CSV texts byte for byte, including the CR LF line ends. scoresOf makes two passes
 * over the rows, first filling the histogram and then writing the lines, because a rank depends on
 * the scores of all standing sheets. The distribution is checked on its own with a histogram
 * filled by hand.
 */
#include "test/sheet_scores.h"

#include "test/sheet_rules.h"

#include <QTest>

class SheetScoresTest : public QObject {
    Q_OBJECT

private slots:
    void scores_data();
    void scores();
    void distribution();
};

namespace {

// The scores' CSV of rows, ranked among the sheets that stand, as the command line makes it.
QByteArray scoresOf(const QList<SheetRow> &rows, const QStringList &keys) {
    ScoreHistogram ranks(int(KeyedItems(keys)));
    for (const SheetRow &row : rows) {
        // The histogram takes whatever score it is given, so rows taken back must be left out
        // here; ScoresCsv::add skips them by itself.
        if (!row.takenBack)
            ranks.add(SheetScore(row, keys));
    }
    ScoresCsv scores(keys, ranks);
    for (const SheetRow &row : rows)
        scores.add(row);
    return scores.text();
}

} // namespace

// Keys with several answers and dropped items, worked by hand.
void SheetScoresTest::scores_data() {
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("lines");

    const QByteArray header = "序号,第1题,第2题,第3题,得分,正确,错误,未作答,满分,得分率,名次\r\n";
    // Sheet 3 has only its B right out of two keyed items, hence 1 correct, 1 wrong and 0.5. Its
    // third answer, A, is written although that item has no key.
    QTest::newRow("sheets taken back are left out and rank nothing")
        << QList<SheetRow>{{1, "AB ", false}, {2, "BBB", true}, {3, "CBA", false}}
        << QStringList{"A", "B", ""}
        << header + "1,A,B,,2,2,0,0,2,1,1\r\n3,C,B,A,1,1,1,0,2,0.5,2\r\n";
    // The scores are 1, 3, 1 and 0: the two sheets with 1 share rank 2, and the last one gets 4.
    QTest::newRow("ties share a rank, the next skipped")
        << QList<SheetRow>{{1, "AAA", false},
                           {2, "ABC", false},
                           {3, "CBA", false},
                           {4, "DDD", false}}
        << QStringList{"A", "B", "C"}
        << header + "1,A,A,A,1,1,2,0,3,0.3333,2\r\n2,A,B,C,3,3,0,0,3,1,1\r\n"
                    "3,C,B,A,1,1,2,0,3,0.3333,2\r\n4,D,D,D,0,0,3,0,3,0,4\r\n";
    QTest::newRow("a key of several answers and a dropped item")
        << QList<SheetRow>{{1, "C D", false}, {2, "ABC", false}} << QStringList{"AC", "", "D"}
        << header + "1,C,,D,2,2,0,0,2,1,1\r\n2,A,B,C,1,1,1,0,2,0.5,2\r\n";
    QTest::newRow("no keyed item: no share, every sheet first")
        << QList<SheetRow>{{1, "A  ", false}} << QStringList{"", "", ""}
        << header + "1,A,,,0,0,0,0,0,,1\r\n";
}

void SheetScoresTest::scores() {
    QFETCH(QList<SheetRow>, rows);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, lines);
    QCOMPARE(scoresOf(rows, keys), lines);
}

void SheetScoresTest::distribution() {
    ScoreHistogram histogram(2);
    // Score 1 has no sheet below it and three at it; half of those three over four sheets is the
    // expected 37.50. For score 2 it is 3 below and half of 1, so 87.50.
    for (const int score : {2, 1, 1, 1})
        histogram.add(score);
    QCOMPARE(DistributionCsv(histogram),
             QByteArray("分数,人数,累计人数,百分等级\r\n2,1,4,87.50\r\n1,3,3,37.50\r\n"
                        "0,0,0,0.00\r\n"));
}

QTEST_GUILESS_MAIN(SheetScoresTest)
#include "sheet_scores_test.moc"
