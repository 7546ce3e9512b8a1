/*
 * Checks how scores are grouped into the chart's bars, from a histogram through setScores to
 * bars(). The view is never shown: the bars are ready as soon as the scores are set.
 */
#include "test/test_chart.h"

#include <QTest>

class TestChartTest : public QObject {
    Q_OBJECT

private slots:
    void barsOfTheScores_data();
    void barsOfTheScores();
};

void TestChartTest::barsOfTheScores_data() {
    QTest::addColumn<int>("fullMarks");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<int>("bars");
    // Holds the expected sheets of the leading bars only; bars past its end are checked just
    // through the sum.
    QTest::addColumn<QList<qint64>>("firstSheets");

    // Scores out of order with one twice: 0 and 1 have one sheet, 2 none, 3 two.
    QTest::newRow("a bar per score")
        << 3 << QList<int>{0, 3, 3, 1} << 4 << QList<qint64>{1, 1, 0, 2};
    // Scores 0 to 49 make 50 bars, the longest range still drawn with a bar per score.
    QTest::newRow("50 points of range") << 49 << QList<int>{49} << 50 << QList<qint64>{0, 0};
    // 0–100 in bands of three scores: 0, 1 and 2 share the first bar.
    QTest::newRow("bands past 50") << 100 << QList<int>{0, 2, 3, 100} << 34 << QList<qint64>{2, 1};
}

void TestChartTest::barsOfTheScores() {
    QFETCH(int, fullMarks);
    QFETCH(QList<int>, scores);
    QFETCH(int, bars);
    QFETCH(QList<qint64>, firstSheets);
    ScoreHistogram histogram(fullMarks);
    for (const int score : scores)
        histogram.add(score);
    TestChartView view;
    view.setScores(histogram.bands(), 0, 0);
    QCOMPARE(view.bars().size(), bars);
    QCOMPARE(view.bars().first().from, 0);
    QCOMPARE(view.bars().last().to, fullMarks);
    qint64 sheets = 0;
    for (qsizetype n = 0; n < view.bars().size(); ++n) {
        if (n < firstSheets.size())
            QCOMPARE(view.bars()[n].sheets, firstSheets[n]);
        sheets += view.bars()[n].sheets;
        // No gap and no overlap between neighbouring bars.
        if (n > 0)
            QCOMPARE(view.bars()[n].from, view.bars()[n - 1].to + 1);
    }
    // No sheet is lost or counted twice.
    QCOMPARE(sheets, qint64(scores.size()));
}

QTEST_MAIN(TestChartTest)
#include "test_chart_test.moc"
