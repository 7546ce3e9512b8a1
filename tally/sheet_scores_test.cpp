/*
 * Checks SheetScore, ScoreTable and ScoreFiguresOf on rows small enough to work out by hand. The
 * scores come from a data table; the table and the figures are single cases, each with a sheet
 * taken back among its rows.
 */
#include "sheet_scores.h"

#include <QTest>

class SheetScoresTest : public QObject {
    Q_OBJECT

private slots:
    void scores_data();
    void scores();
    void tableLeavesOutSheetsTakenBack();
    void figures();
};

void SheetScoresTest::scores_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("score");

    const QStringList keys{"A", "B", "C", "D"};
    QTest::newRow("all correct") << "ABCD" << keys << 4;
    QTest::newRow("none correct") << "DCBA" << keys << 0;
    QTest::newRow("未作答 is wrong") << "A  D" << keys << 2;
    QTest::newRow("an item without a key counts for nothing")
        << "ABCD" << QStringList{"A", "", "C", ""} << 2;
    // C is among the letters of items 1, 2 and 4 but not of item 3, keyed D: 3.
    QTest::newRow("a key of several letters")
        << "CCCC" << QStringList{"AC", "BC", "D", "ABCD"} << 3;
}

void SheetScoresTest::scores() {
    QFETCH(QString, answers);
    QFETCH(QStringList, keys);
    QFETCH(int, score);
    QCOMPARE(SheetScore(SheetRow{1, answers, false}, keys), score);
}

void SheetScoresTest::tableLeavesOutSheetsTakenBack() {
    // Item 3 has no key, so sheet 3 scores 1, for its B, though its last A is still listed.
    const QList<SheetRow> rows{{1, "AB ", false}, {2, "BBB", true}, {3, "CBA", false}};
    QCOMPARE(ScoreTable(rows, {"A", "B", ""}),
             (QList<QStringList>{{"序号", "第1题", "第2题", "第3题", "得分"},
                                 {"1", "A", "B", "", "2"},
                                 {"3", "C", "B", "A", "1"}}));
}

void SheetScoresTest::figures() {
    // The scores are 2, 1 and 0, so the mean is 1 and the variance (4 + 1 + 0) / 3 - 1 = 2/3.
    const QList<SheetRow> rows{
        {1, "AB", false}, {2, "AA", false}, {3, "CC", false}, {4, "AB", true}};
    const ScoreFigures figures = ScoreFiguresOf(rows, {"A", "B"});
    QCOMPARE(figures.sheets, qint64(3));
    QCOMPARE(figures.mean, 1.0);
    QVERIFY(qAbs(figures.deviation - std::sqrt(2.0 / 3.0)) < 1e-12);
    QCOMPARE(ScoreFiguresOf({}, {"A"}).sheets, qint64(0));
}

QTEST_GUILESS_MAIN(SheetScoresTest)
#include "sheet_scores_test.moc"
