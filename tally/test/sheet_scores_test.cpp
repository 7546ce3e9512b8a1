#include "test/sheet_scores.h"

#include <QTest>

class SheetScoresTest : public QObject {
    Q_OBJECT

private slots:
    void tableLeavesOutSheetsTakenBack();
};

void SheetScoresTest::tableLeavesOutSheetsTakenBack() {
    const QList<SheetRow> rows{{1, "AB ", false}, {2, "BBB", true}, {3, "CBA", false}};
    QCOMPARE(ScoreTable(rows, {"A", "B", ""}),
             (QList<QStringList>{{"序号", "第1题", "第2题", "第3题", "得分"},
                                 {"1", "A", "B", "", "2"},
                                 {"3", "C", "B", "A", "1"}}));
}

QTEST_GUILESS_MAIN(SheetScoresTest)
#include "sheet_scores_test.moc"
