/*
 * Checks the ranks and bands of small histograms against results worked by hand. ranks runs once
 * for each row of ranks_data, with scores and expected ranks matched by position; the band tests
 * compare whole lists, order and empty scores included.
 */
#include "test/score_histogram.h"

#include <QTest>

class ScoreHistogramTest : public QObject {
    Q_OBJECT

private slots:
    void ranks_data();
    void ranks();
    void bandsOfFiveSheets();
    void bandsOfNoSheet();
};

void ScoreHistogramTest::ranks_data() {
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QList<qint64>>("ranks");

    QTest::newRow("all different") << QList<int>{3, 1, 2} << QList<qint64>{1, 3, 2};
    QTest::newRow("ties share, the next skipped")
        << QList<int>{4, 3, 3, 1} << QList<qint64>{1, 2, 2, 4};
    QTest::newRow("all equal") << QList<int>{2, 2, 2} << QList<qint64>{1, 1, 1};
    QTest::newRow("full marks and none") << QList<int>{0, 4, 0} << QList<qint64>{2, 1, 2};
}

void ScoreHistogramTest::ranks() {
    QFETCH(QList<int>, scores);
    QFETCH(QList<qint64>, ranks);
    // Full marks are fixed at 4 here, so a new row's scores must lie from 0 to 4.
    ScoreHistogram histogram(4);
    for (const int score : scores)
        histogram.add(score);
    // Ranks are asked for once every score is in, as a later higher score would move them.
    QList<qint64> got;
    for (const int score : scores)
        got << histogram.rankOf(score);
    QCOMPARE(got, ranks);
}

// Scores 3, 2, 2, 0, 0 of 3: worked by hand, the share below plus half the share at.
void ScoreHistogramTest::bandsOfFiveSheets() {
    ScoreHistogram histogram(3);
    for (const int score : {3, 2, 2, 0, 0})
        histogram.add(score);
    QCOMPARE(histogram.sheets(), qint64(5));
    // Score 2 has 2 sheets below and 2 at it: (2 + 1) * 100 / 5 = 60. Score 1 has no sheet but
    // keeps its line.
    QCOMPARE(
        histogram.bands(),
        (QList<ScoreBand>{{3, 1, 5, 90.0}, {2, 2, 4, 60.0}, {1, 0, 2, 40.0}, {0, 2, 2, 20.0}}));
}

void ScoreHistogramTest::bandsOfNoSheet() {
    QCOMPARE(ScoreHistogram(1).bands(), (QList<ScoreBand>{{1, 0, 0, 0.0}, {0, 0, 0, 0.0}}));
}

QTEST_GUILESS_MAIN(ScoreHistogramTest)
#include "score_histogram_test.moc"
