/*
 * Checks the table and its two written forms against exact text, using small tallies made by
 * tallyOf. The _data slots fill the rows that Qt Test feeds, one at a time, to the slot of the
 * same name without the suffix. Shares are checked twice: by themselves through ShareFraction, and
 * inside the finished CSV and tab-separated text.
 */
#include "result_table.h"

#include "share_format.h"

#include <QTest>

namespace {

// The analysis is not set, so the expected tables go straight from the mean to the note.
ReportTexts tallyOf(qint64 a, qint64 b, qint64 c, qint64 d) {
    ReportTexts texts;
    texts.counts = {a, b, c, d};
    return texts;
}

} // namespace

class ResultTableTest : public QObject {
    Q_OBJECT

private slots:
    void shareFraction_data();
    void shareFraction();
    void csvIsByteForByte();
    void csvFieldsASpreadsheetWouldEvaluate_data();
    void csvFieldsASpreadsheetWouldEvaluate();
    void emptyTallyLeavesSharesEmpty();
    void tabSeparatedForAPaste();
};

void ResultTableTest::shareFraction_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("fraction");
    QTest::newRow("a quarter") << qint64(1) << qint64(4) << "0.25";
    QTest::newRow("a third") << qint64(1) << qint64(3) << "0.3333";
    QTest::newRow("two thirds rounds up") << qint64(2) << qint64(3) << "0.6667";
    QTest::newRow("all") << qint64(7) << qint64(7) << "1";
    QTest::newRow("none") << qint64(0) << qint64(7) << "0";
    // Exactly 2.5 ten-thousandths: (20000 + 4000) / 8000 is 3, so the half goes up.
    QTest::newRow("1 of 4000") << qint64(1) << qint64(4000) << "0.0003";
    QTest::newRow("3999 of 4000") << qint64(3999) << qint64(4000) << "0.9998";
    // 24 of 2500 is 96 ten-thousandths; the whole part is 0 and cannot carry a sign, so the minus
    // has to be written separately.
    QTest::newRow("a negative count has one minus") << qint64(-24) << qint64(2500) << "-0.0096";
}

void ResultTableTest::shareFraction() {
    QFETCH(qint64, count);
    QFETCH(qint64, total);
    QFETCH(QString, fraction);
    QCOMPARE(ShareFraction(count, total), fraction);
}

// A text field that a spreadsheet would take for a formula is written as text; a number,
// negative or not, is written as it is.
void ResultTableTest::csvFieldsASpreadsheetWouldEvaluate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("=") << "=1+1" << QByteArray("'=1+1");
    QTest::newRow("+") << "+1+1" << QByteArray("'+1+1");
    QTest::newRow("- before text") << "-cmd" << QByteArray("'-cmd");
    QTest::newRow("@") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << "\t=1" << QByteArray("'\t=1");
    // CR is both a formula start and a character that needs quotes, so the field gets the
    // apostrophe first and the quotes around it.
    QTest::newRow("CR, quoted") << "\r=1" << QByteArray("\"'\r=1\"");
    QTest::newRow("= with a comma, quoted") << "=A1,B1" << QByteArray("\"'=A1,B1\"");
    QTest::newRow("a negative count") << "-5" << QByteArray("-5");
    QTest::newRow("a negative fraction") << "-0.25" << QByteArray("-0.25");
    QTest::newRow("a negative share") << "-00.96%" << QByteArray("-00.96%");
    QTest::newRow("= inside a text") << "第3题=难" << QByteArray("第3题=难");
    QTest::newRow("empty") << "" << QByteArray("");
}

void ResultTableTest::csvFieldsASpreadsheetWouldEvaluate() {
    QFETCH(QString, field);
    QFETCH(QByteArray, written);
    // The second field, a plain 1, shows that whatever is done to the first leaves the separator
    // and the record's end alone.
    QCOMPARE(ToCsv({{field, QStringLiteral("1")}}, false), written + ",1\r\n");
}

void ResultTableTest::csvIsByteForByte() {
    const QByteArray csv =
        ToCsv(ResultTable(tallyOf(1, 2, 1, 0), QStringLiteral("第3题, \"难\"\n第二行")), true);
    // The LF inside the note stays a lone LF within its quotes, while records end in CR LF. D's
    // zero share loses its four zero decimals and is written 0.
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBF"
                             "答案,计数,比例,百分比\r\n"
                             "A,1,0.25,25.00%\r\n"
                             "B,2,0.5,50.00%\r\n"
                             "C,1,0.25,25.00%\r\n"
                             "D,0,0,00.00%\r\n"
                             "总计,4,,\r\n"
                             "平均,1.00,,\r\n"
                             "备注,\"第3题, \"\"难\"\"\n第二行\",,\r\n"));
    QVERIFY(!ToCsv(ResultTable(tallyOf(1, 0, 0, 0), QString()), false).startsWith("\xEF"));
}

void ResultTableTest::emptyTallyLeavesSharesEmpty() {
    const QList<QStringList> rows = ResultTable(tallyOf(0, 0, 0, 0), QString());
    // Row 0 is the header, so the letters are rows 1 to 4, the total is 5 and the mean 6.
    QCOMPARE(rows[1], (QStringList{"A", "0", "", ""}));
    QCOMPARE(rows[5], (QStringList{"总计", "0", "", ""}));
    QCOMPARE(rows[6], (QStringList{"平均", "0.00", "", ""}));
}

void ResultTableTest::tabSeparatedForAPaste() {
    const QString text = ToTabSeparated(ResultTable(tallyOf(3, 1, 0, 0), QStringLiteral("a\tb")));
    QCOMPARE(text, QStringLiteral("答案\t计数\t比例\t百分比\n"
                                  "A\t3\t0.75\t75.00%\n"
                                  "B\t1\t0.25\t25.00%\n"
                                  "C\t0\t0\t00.00%\n"
                                  "D\t0\t0\t00.00%\n"
                                  "总计\t4\t\t\n"
                                  "平均\t1.00\t\t\n"
                                  "备注\t\"a\tb\"\t\t\n"));
}

QTEST_APPLESS_MAIN(ResultTableTest)
#include "result_table_test.moc"
