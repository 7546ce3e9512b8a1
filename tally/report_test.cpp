/*
 * Checks the report texts against a temporary tally file, and the share and mean formatting
 * directly. The report tests write a file content, call RefreshReport and compare the text it
 * returns, in places also the file afterwards, because reading may write missing keys. The
 * expected numbers are written out as literals, so a change in rounding, padding or line order
 * shows up as a differing text.
 */
#include "report.h"

#include "share_format.h"
#include "temporary_tally.h"

#include <QTest>

namespace {
// The lines of a report joined as the window shows them.
QString lines(const QStringList &texts) {
    return texts.join(QStringLiteral("\r\n"));
}

// Takes at most four counts, in the order A to D, as the raw text to be stored, so a row can hold
// malformed numerals. The memory key is added so that no default has to be written when the file
// is read.
QByteArray statistics(const QList<QByteArray> &counts) {
    QByteArray content = "[Statistics]\n";
    const char *letters[] = {"A", "B", "C", "D"};
    for (qsizetype i = 0; i < counts.size(); ++i)
        content += QByteArray(letters[i]) + '=' + counts[i] + '\n';
    return content + "[Memory]\nLastChoices=AB\n";
}

// Counts are stored as base-36 numerals: 3999 becomes "333", as 3*1296 + 3*36 + 3.
QByteArray base36(qint64 count) {
    return QByteArray::number(count, 36).toUpper();
}
} // namespace

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void newFileGivesThreeLinesAndCreatesTheKeys();
    void report_data();
    void report();
    void share_data();
    void share();
    void mean_data();
    void mean();
    void lastInput_data();
    void lastInput();
    void anItemOfATest_data();
    void anItemOfATest();
};

void ReportTest::newFileGivesThreeLinesAndCreatesTheKeys() {
    TemporaryTally tally;
    const ReportTexts texts = RefreshReport(QString());
    QCOMPARE(texts.report, lines({"统计结果：", "总计：0", "平均：0.00"}));
    QCOMPARE(texts.lastInput, QStringLiteral("最后输入："));
    // The order of the keys pins the order of the reads: each missing key is written with its
    // default when it is read, the counts before the memory.
    QCOMPARE(tally.content(),
             QByteArray("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"));
}

void ReportTest::report_data() {
    QTest::addColumn<QList<QByteArray>>("counts");
    QTest::addColumn<QString>("report");

    QTest::newRow("1 0 3 0") << QList<QByteArray>{"1", "0", "3", "0"}
                             << lines({"统计结果：", "A=1, 25.00%", "B=0, 00.00%", "C=3, 75.00%",
                                       "D=0, 00.00%", "总计：4", "平均：1.00"});
    // The mean is over the four letters, not over those with answers: 3 / 4 = 0.75.
    QTest::newRow("1 2 0 0") << QList<QByteArray>{"1", "2", "0", "0"}
                             << lines({"统计结果：", "A=1, 33.33%", "B=2, 66.67%", "C=0, 00.00%",
                                       "D=0, 00.00%", "总计：3", "平均：0.75"});
    QTest::newRow("all zero") << QList<QByteArray>{"0", "0", "0", "0"}
                              << lines({"统计结果：", "总计：0", "平均：0.00"});
    // "A" as a stored value is the numeral for 10, not the letter: 10 / 4 gives the mean 2.50.
    QTest::newRow("one letter has all")
        << QList<QByteArray>{"0", "0", "0", "A"}
        << lines({"统计结果：", "A=0, 00.00%", "B=0, 00.00%", "C=0, 00.00%", "D=10, 100.00%",
                  "总计：10", "平均：2.50"});
    // 0.025% and 99.975% are both exact halves and both go up, so the shares add up to 100.01%:
    // each is rounded by itself and none is adjusted to fit.
    QTest::newRow("halves at the third decimal over 4000")
        << QList<QByteArray>{"1", base36(3999), "0", "0"}
        << lines({"统计结果：", "A=1, 00.03%", "B=3999, 99.98%", "C=0, 00.00%", "D=0, 00.00%",
                  "总计：4000", "平均：1000.00"});
    // A lower-case digit is read like a capital: z is 35, and 35 of 36 is 97.22%.
    QTest::newRow("small base-36 digits")
        << QList<QByteArray>{"z", "1", "0", "0"}
        << lines({"统计结果：", "A=35, 97.22%", "B=1, 02.78%", "C=0, 00.00%", "D=0, 00.00%",
                  "总计：36", "平均：9.00"});
    // A blank inside the numeral and a minus sign each make the count 0, and the total leaves them
    // out too: 0 + 1 + 0 + 3 = 4.
    QTest::newRow("count that does not convert reads as 0")
        << QList<QByteArray>{"1 2", "1", "-3", "3"}
        << lines({"统计结果：", "A=0, 00.00%", "B=1, 25.00%", "C=0, 00.00%", "D=3, 75.00%",
                  "总计：4", "平均：1.00"});
    // One more than 2,147,483,647, which is ZIK0ZJ; it reads as 0 and is not cut down to the
    // largest count.
    QTest::newRow("count above the largest reads as 0")
        << QList<QByteArray>{"ZIK0ZK", "1", "0", "0"}
        << lines({"统计结果：", "A=0, 00.00%", "B=1, 100.00%", "C=0, 00.00%", "D=0, 00.00%",
                  "总计：1", "平均：0.25"});
    // The sum, 8,589,934,588, does not fit in 32 bits, so the total has to be added up in 64.
    QTest::newRow("four largest counts")
        << QList<QByteArray>{"ZIK0ZJ", "ZIK0ZJ", "ZIK0ZJ", "ZIK0ZJ"}
        << lines({"统计结果：", "A=2147483647, 25.00%", "B=2147483647, 25.00%",
                  "C=2147483647, 25.00%", "D=2147483647, 25.00%", "总计：8589934588",
                  "平均：2147483647.00"});
}

void ReportTest::report() {
    QFETCH(QList<QByteArray>, counts);
    QFETCH(QString, report);

    TemporaryTally tally;
    const QByteArray before = statistics(counts);
    tally.setContent(before);
    QCOMPARE(RefreshReport(QString()).report, report);
    // The keys are all present, so the refresh must leave the file byte for byte as it was,
    // malformed counts included.
    QCOMPARE(tally.content(), before);
}

void ReportTest::share_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("share");

    QTest::newRow("1/32 rounds 3.125 up") << qint64(1) << qint64(32) << "03.13%";
    QTest::newRow("3/32 rounds 9.375 up") << qint64(3) << qint64(32) << "09.38%";
    QTest::newRow("1/4000 rounds 0.025 up") << qint64(1) << qint64(4000) << "00.03%";
    QTest::newRow("7/4000 rounds 0.175 up") << qint64(7) << qint64(4000) << "00.18%";
    QTest::newRow("41/4000 rounds 1.025 up") << qint64(41) << qint64(4000) << "01.03%";
    QTest::newRow("3999/4000 rounds 99.975 up") << qint64(3999) << qint64(4000) << "99.98%";
    QTest::newRow("1/800 rounds 0.125 up") << qint64(1) << qint64(800) << "00.13%";
    QTest::newRow("2/3 rounds 66.666 up") << qint64(2) << qint64(3) << "66.67%";
    QTest::newRow("1/3 rounds 33.333 down") << qint64(1) << qint64(3) << "33.33%";
    QTest::newRow("0.05 gets a leading zero") << qint64(1) << qint64(20) << "05.00%";
    QTest::newRow("0") << qint64(0) << qint64(7) << "00.00%";
    QTest::newRow("1") << qint64(5) << qint64(5) << "100.00%";
    // The cast on the first factor makes the product 64-bit; the four largest counts together
    // would overflow an int.
    QTest::newRow("tiny share of a large total") << qint64(1) << qint64(4) * 2147483647 << "00.00%";
    // 2^61 of 2^62: multiplying the count by 10,000 before dividing would overflow 64 bits.
    QTest::newRow("half of a total past 20,000 times the 64-bit range")
        << qint64(2305843009213693952) << qint64(4611686018427387904) << "50.00%";
    // -24 / 2500 is -0.96%; the padding zero goes between the minus and the digits.
    QTest::newRow("a negative count's share has one minus")
        << qint64(-24) << qint64(2500) << "-00.96%";
}

void ReportTest::share() {
    QFETCH(qint64, count);
    QFETCH(qint64, total);
    QFETCH(QString, share);
    QCOMPARE(FormatShare(count, total), share);
}

void ReportTest::mean_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("mean");

    QTest::newRow("0") << qint64(0) << "0.00";
    QTest::newRow("1") << qint64(1) << "0.25";
    QTest::newRow("3") << qint64(3) << "0.75";
    QTest::newRow("4") << qint64(4) << "1.00";
    QTest::newRow("10") << qint64(10) << "2.50";
    QTest::newRow("1035") << qint64(1035) << "258.75";
    QTest::newRow("a negative total has one minus") << qint64(-1005) << "-251.25";
    // (2^63 - 1) / 4 needs more digits than a double holds, so a mean worked out in floating point
    // would miss the .75.
    QTest::newRow("the largest total") << qint64(9223372036854775807) << "2305843009213693951.75";
}

void ReportTest::mean() {
    QFETCH(qint64, total);
    QFETCH(QString, mean);
    QCOMPARE(FormatMean(total), mean);
}

void ReportTest::lastInput_data() {
    QTest::addColumn<QByteArray>("memory");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("lastInput");

    // The pending text is appended unchanged: the digit stays and the b is not made a capital.
    QTest::newRow("memory and pending as typed") << QByteArray("ABCDA") << "1b"
                                                 << "最后输入：ABCDA1b";
    QTest::newRow("nothing at all") << QByteArray() << ""
                                    << "最后输入：";
    // A letter outside A to D in the memory is shown as stored, not filtered out.
    QTest::newRow("E in the memory") << QByteArray("AE") << ""
                                     << "最后输入：AE";
}

void ReportTest::lastInput() {
    QFETCH(QByteArray, memory);
    QFETCH(QString, pending);
    QFETCH(QString, lastInput);

    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=1\n[Memory]\nLastChoices=" + memory + "\n");
    QCOMPARE(RefreshReport(pending).lastInput, lastInput);
}

// An item of a test, 36 answers of its 40 sheets: 正确率 over the sheets, the sheets' groups
// (11 each) unless the file counted groups by hand with answers, and its correlation, each
// with its reasons. Worked by hand.
void ReportTest::anItemOfATest_data() {
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("fromSheets");

    const QString share = QStringLiteral("正确率：60.00%（正确答案：A；未作答 4）");
    // 10 of 11 is 90.91% and 3 of 11 is 27.27%; the difference, 7 / 11, rounds to 0.64.
    const QString fromSheets = QStringLiteral("区分度：0.64（高分组 90.91%，低分组 27.27%）");
    const QString itemRest = QStringLiteral("题总相关：0.15\r\n删除该题后信度：0.8234");
    QTest::newRow("the sheets' groups")
        << QByteArray() << lines({share, fromSheets, itemRest}) << true;
    // Five sheets a group are under the ten needed, so the line shows a dash and the reason. The
    // hand-counted groups still win over the sheets' larger ones, because they hold answers.
    QTest::newRow("groups counted by hand take precedence")
        << QByteArray("[Groups]\nUpper=5,0,0,0\nLower=1,4,0,0\nUpperSize=5\nLowerSize=5\n")
        << lines({share, "区分度：—（每组至少 10 张）", itemRest}) << false;
    // Both groups add up to 0, so the section counts as not filled in and the sheets' groups are
    // used.
    QTest::newRow("a hand section with no answers does not hide them")
        << QByteArray("[Groups]\nUpper=0,0,0,0\nLower=0,0,0,0\n")
        << lines({share, fromSheets, itemRest}) << true;
}

void ReportTest::anItemOfATest() {
    QFETCH(QByteArray, groups);
    QFETCH(QString, end);
    QFETCH(bool, fromSheets);
    TemporaryTally tally;
    // O is 24 and A is 10 in base 36, so the answers are 24 + 10 + 2 + 0 = 36, which leaves 4 of
    // the 40 sheets unanswered.
    tally.setContent(statistics({"O", "A", "2", "0"}) + "[Key]\nAnswer=A\n" + groups);
    // The lower group's answers add up to 10 although its size is 11: one of its sheets has no
    // answer, and the share is still taken over 11.
    const SheetFigures sheets{40, GroupCounts{{10, 1, 0, 0}, {3, 6, 1, 0}, 11, 11, true}, 0.15,
                              0.8234};

    const ReportTexts texts = RefreshReport(QString(), {}, sheets);
    QVERIFY2(texts.report.endsWith(end), qPrintable(texts.report));
    QCOMPARE(texts.groupsFromSheets, fromSheets);
    QCOMPARE(texts.itemRest, std::optional<double>(0.15));
    QCOMPARE(texts.kr20WithoutItem, std::optional<double>(0.8234));
    QVERIFY(texts.analysis);
    // The analysis takes the 40 sheets as its total, not the 36 answers counted.
    QCOMPARE(texts.analysis->total, qint64(40));
    QVERIFY(texts.analysis->reasons.contains(
        ItemReason{ItemReason::Kind::DistractorAlmostNobody, QChar(u'D'), 5}));
    // 0.15 is under the 0.20 limit, and its reason must come after the item's own and the groups',
    // whichever groups the row uses.
    QCOMPARE(texts.analysis->reasons.last(), (ItemReason{ItemReason::Kind::LowItemTotal, {}, 0}));
}

QTEST_GUILESS_MAIN(ReportTest)
#include "report_test.moc"
