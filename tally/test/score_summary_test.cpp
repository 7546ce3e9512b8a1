#include "test/score_summary.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<ScoreSummary>)

class ScoreSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void summary_data();
    void summary();
    void measurementError();
};

// Scores worked by hand: the mean, the median of an odd and an even number of sheets, the SD
// over the sheets' number, the lowest and highest past empty scores.
void ScoreSummaryTest::summary_data() {
    QTest::addColumn<int>("fullMarks");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<std::optional<ScoreSummary>>("summary");

    QTest::newRow("no sheet") << 5 << QList<int>() << std::optional<ScoreSummary>();
    QTest::newRow("one sheet") << 5 << QList<int>{3}
                               << std::optional(ScoreSummary{1, 5, 3, 3, 0, 3, 3});
    // 1, 2, 4, 5: mean 3, median (2 + 4) / 2, SD √((4 + 1 + 1 + 4) / 4).
    QTest::newRow("an even number: the mean of the middle two")
        << 6 << QList<int>{5, 1, 4, 2}
        << std::optional(ScoreSummary{4, 6, 3, 3, std::sqrt(2.5), 1, 5});
    // 0, 2, 2, 2, 9: mean 3, median 2, SD √((9 + 1 + 1 + 1 + 36) / 5).
    QTest::newRow("an odd number, ties at the middle")
        << 10 << QList<int>{2, 9, 2, 0, 2}
        << std::optional(ScoreSummary{5, 10, 3, 2, std::sqrt(48.0 / 5), 0, 9});
}

void ScoreSummaryTest::summary() {
    QFETCH(int, fullMarks);
    QFETCH(QList<int>, scores);
    QFETCH(std::optional<ScoreSummary>, summary);
    ScoreHistogram histogram(fullMarks);
    for (const int score : scores)
        histogram.add(score);
    const std::optional<ScoreSummary> made = SummaryOf(histogram.bands());
    QCOMPARE(made.has_value(), summary.has_value());
    if (!made)
        return;
    QCOMPARE(made->sheets, summary->sheets);
    QCOMPARE(made->fullMarks, summary->fullMarks);
    QCOMPARE(made->mean, summary->mean);
    QCOMPARE(made->median, summary->median);
    QCOMPARE(made->deviation, summary->deviation);
    QCOMPARE(made->lowest, summary->lowest);
    QCOMPARE(made->highest, summary->highest);
}

void ScoreSummaryTest::measurementError() {
    QCOMPARE(*MeasurementError(2, 0.75), 1.0);
    QCOMPARE(*MeasurementError(2, 1), 0.0);
    // A negative KR-20 (items that work against each other) gives more error than the SD.
    QCOMPARE(*MeasurementError(2, -3), 4.0);
    QVERIFY(!MeasurementError(2, 1.5));
}

QTEST_GUILESS_MAIN(ScoreSummaryTest)
#include "score_summary_test.moc"
