#include "test/sheet_scores.h"

#include <QTest>

class SheetScoresTest : public QObject {
    Q_OBJECT

private slots:
    void linesLeaveOutSheetsTakenBack();
};

void SheetScoresTest::linesLeaveOutSheetsTakenBack() {
    const QList<SheetRow> rows{{1, "AB ", false}, {2, "BBB", true}, {3, "CBA", false}};
    ScoresCsv scores({"A", "B", ""});
    for (const SheetRow &row : rows)
        scores.add(row);
    QCOMPARE(scores.text(), QByteArray("序号,第1题,第2题,第3题,得分\r\n1,A,B,,2\r\n3,C,B,A,1\r\n"));
}

QTEST_GUILESS_MAIN(SheetScoresTest)
#include "sheet_scores_test.moc"
