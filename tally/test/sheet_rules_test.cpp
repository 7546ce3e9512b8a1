/*
 * Checks the scoring rules with small sheets whose results can be counted by hand. Each row of
 * scores_data goes through both SheetScore and MarksOf, so the two ways of counting correct
 * answers are held to the same number. answeredCorrectly tries the decision for a single item,
 * including items past the keys or the answers. standingSheets covers the rows taken back and the
 * text made from their count.
 */
#include "test/sheet_rules.h"

#include <QTest>

class SheetRulesTest : public QObject {
    Q_OBJECT

private slots:
    void scores_data();
    void scores();
    void answeredCorrectly_data();
    void answeredCorrectly();
    void standingSheets();
};

void SheetRulesTest::scores_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("unanswered");

    const QStringList keys{"A", "B", "C", "D"};
    QTest::newRow("all correct") << "ABCD" << keys << 4 << 0 << 0;
    QTest::newRow("none correct") << "DCBA" << keys << 0 << 4 << 0;
    // Both blanks are expected under unanswered, 2, and none under wrong.
    QTest::newRow("未作答 is wrong") << "A  D" << keys << 2 << 0 << 2;
    QTest::newRow("an item without a key counts for nothing")
        << "ABCD" << QStringList{"A", "", "C", ""} << 2 << 0 << 0;
    // Only items 0 and 2 have keys: D against A is wrong and the blank against C is unanswered, so
    // the full marks are 2.
    QTest::newRow("an item without a key left blank counts for nothing")
        << "DB  " << QStringList{"A", "", "C", ""} << 0 << 1 << 1;
    // C is among the letters of AC, BC and ABCD but not of D, which gives 3 correct and 1 wrong.
    QTest::newRow("a key of several letters")
        << "CCCC" << QStringList{"AC", "BC", "D", "ABCD"} << 3 << 1 << 0;
    QTest::newRow("items past a short row are 未作答") << "AB" << keys << 2 << 0 << 2;
}

void SheetRulesTest::scores() {
    QFETCH(QString, answers);
    QFETCH(QStringList, keys);
    QFETCH(int, score);
    QFETCH(int, wrong);
    QFETCH(int, unanswered);
    const SheetRow row{1, answers, false};
    QCOMPARE(SheetScore(row, keys), score);
    const SheetMarks marks = MarksOf(row, keys);
    // The parentheses keep the commas inside the braces from being read as further arguments of
    // the macro.
    QCOMPARE(marks, (SheetMarks{score, wrong, unanswered}));
    // Ties the three counts to the keys: an item with a key must land in exactly one of them.
    QCOMPARE(marks.fullMarks(), int(KeyedItems(keys)));
}

void SheetRulesTest::answeredCorrectly_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("correct");

    QTest::newRow("the key's letter") << "B" << QStringList{"B"} << 0 << true;
    QTest::newRow("another letter") << "C" << QStringList{"B"} << 0 << false;
    QTest::newRow("one of several keys") << "C" << QStringList{"AC"} << 0 << true;
    QTest::newRow("未作答 against any key") << " " << QStringList{"ABCD"} << 0 << false;
    QTest::newRow("an item without a key") << "A" << QStringList{""} << 0 << false;
    // Item 1 has an answer but no entry in keys, which must act like an empty key.
    QTest::newRow("an item past the keys") << "AA" << QStringList{"A"} << 1 << false;
    QTest::newRow("an item past the answers is 未作答")
        << "A" << QStringList{"A", "A"} << 1 << false;
}

void SheetRulesTest::answeredCorrectly() {
    QFETCH(QString, answers);
    QFETCH(QStringList, keys);
    QFETCH(int, item);
    QFETCH(bool, correct);
    QCOMPARE(AnsweredCorrectly(SheetRow{1, answers, false}, keys, item), correct);
}

void SheetRulesTest::standingSheets() {
    // Taken back and standing rows alternate, so the result also shows that the order of the rows
    // is kept.
    const QList<SheetRow> rows{{1, "A", true}, {2, "B", false}, {3, "C", true}, {4, "D", false}};
    QCOMPARE(StandingSheets(rows), (QList<SheetRow>{{2, "B", false}, {4, "D", false}}));
    QCOMPARE(StandingCount(rows), qsizetype(2));
    QCOMPARE(StandingCount({}), qsizetype(0));
    QCOMPARE(RecordedSheetsText(rows), QStringLiteral("已录 2 张（撤销 2 张）"));
    QCOMPARE(RecordedSheetsText({{1, "A", false}}), QStringLiteral("已录 1 张"));
    QCOMPARE(RecordedSheetsText({}), QStringLiteral("已录 0 张"));
}

QTEST_GUILESS_MAIN(SheetRulesTest)
#include "sheet_rules_test.moc"
