/*
 * Tests the analysis of a single item and the storage of its key. The tables feed counts through
 * AnalyzeItem, once over the answers alone and once over a number of sheets, and compare the
 * report line and the exact list of reasons. A further table covers the normalizing of typed keys.
 * The last test works on a temporary tally file and compares its bytes after each step, so its
 * steps depend on their order.
 */
#include "analysis/item_analysis.h"

#include "answer_key.h"
#include "report.h"
#include "temporary_tally.h"

#include <QTest>

// Counts, keys and what the report line and the reasons say, each flag on its edge.
class ItemAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void analysis_data();
    void analysis();
    void overTheSheetsOfATest_data();
    void overTheSheetsOfATest();
    void keys_data();
    void keys();
    void keyIsStoredInItsOwnSection();
};

using Counts = std::array<qint64, 4>;
// QFETCH carries column values as QVariant, which needs the type declared. The alias is needed
// too: the comma in std::array<qint64, 4> would split the macro's argument.
Q_DECLARE_METATYPE(Counts)
using Reasons = QList<ItemReason>;
Q_DECLARE_METATYPE(Reasons)

namespace {

// These helpers fill every field just as AnalyzeItem does, the percent included, because
// ItemReason's comparison covers all of them.
ItemReason above(char letter) {
    return {ItemReason::Kind::DistractorAboveKey, QChar(letter), 0};
}
ItemReason guessing(int percent) {
    return {ItemReason::Kind::BelowGuessing, QChar(), percent};
}
ItemReason nobody(char letter) {
    return {ItemReason::Kind::DistractorAlmostNobody, QChar(letter), 5};
}
const ItemReason allCorrect{ItemReason::Kind::AllCorrect, QChar(), 0};

} // namespace

// Reasons are listed in the order AnalyzeItem adds them: distractors above the key, below
// guessing, almost nobody, all correct.
void ItemAnalysisTest::analysis_data() {
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Reasons>("reasons");

    // A and C equal the key's 4 answers and so are not above it; only D, with 0 of 12, is flagged.
    QTest::newRow("a third correct") << Counts{4, 4, 4, 0} << "B"
                                     << "正确率：33.33%（正确答案：B）" << Reasons{nobody('D')};
    QTest::newRow("total 0") << Counts{0, 0, 0, 0} << "B"
                             << "正确率：—（正确答案：B）" << Reasons();
    // Nobody is correct, yet 9 answers are one too few for a judgement; the share is shown all the
    // same.
    QTest::newRow("fewer than 10 answers: no reasons")
        << Counts{9, 0, 0, 0} << "B"
        << "正确率：00.00%（正确答案：B）" << Reasons();
    // The total is 16, so C's single answer is 6.25 %, which is above the 5 % limit and leaves C
    // without a reason.
    QTest::newRow("rounding at the half: 1/8")
        << Counts{1, 7, 1, 7} << "A"
        << "正确率：06.25%（正确答案：A）" << Reasons{above('B'), above('D'), guessing(25)};
    QTest::newRow("25 % exactly is not below guessing")
        << Counts{5, 5, 5, 5} << "A"
        << "正确率：25.00%（正确答案：A）" << Reasons();
    // 4999 of 20000 is 24.995 %, which rounds to 2500 ten-thousandths and so is not below 2500.
    // One correct answer fewer, in the next row, gives 2499.
    QTest::newRow("24.995 % shows as 25.00 %: not below guessing")
        << Counts{4999, 5001, 5000, 5000} << "A"
        << "正确率：25.00%（正确答案：A）" << Reasons{above('B'), above('C'), above('D')};
    QTest::newRow("24.99 % is below guessing")
        << Counts{4998, 5002, 5000, 5000} << "A"
        << "正确率：24.99%（正确答案：A）"
        << Reasons{above('B'), above('C'), above('D'), guessing(25)};
    // 999 of 20000 is 4.995 % and rounds up to the limit of 500; 998 in the next row gives 499 and
    // is flagged.
    QTest::newRow("a distractor at 4.995 % shows 05.00 %: not almost nobody")
        << Counts{10001, 4500, 4500, 999} << "A"
        << "正确率：50.01%（正确答案：A）" << Reasons();
    QTest::newRow("a distractor at 4.99 % is almost nobody")
        << Counts{10002, 4500, 4500, 998} << "A"
        << "正确率：50.01%（正确答案：A）" << Reasons{nobody('D')};
    QTest::newRow("a distractor equal to the key is not more")
        << Counts{6, 6, 4, 4} << "A"
        << "正确率：30.00%（正确答案：A）" << Reasons();
    QTest::newRow("5 % exactly is not almost nobody")
        << Counts{10, 7, 2, 1} << "A"
        << "正确率：50.00%（正确答案：A）" << Reasons();
    // One of 21 answers is about 4.76 %, while one of 20 in the row before is exactly 5 %.
    QTest::newRow("under 5 %") << Counts{12, 7, 1, 1} << "A"
                               << "正确率：57.14%（正确答案：A）"
                               << Reasons{nobody('C'), nobody('D')};
    // 2 + 2 of 20 are correct, 20 % against a limit of 25 % for each of two letters. C and D are
    // compared with the better key letter's 2 answers.
    QTest::newRow("two-letter key below 50 %")
        << Counts{2, 2, 8, 8} << "AB"
        << "正确率：20.00%（正确答案：AB）" << Reasons{above('C'), above('D'), guessing(50)};
    // The three unused options are reported as well; the all-correct reason does not replace them.
    QTest::newRow("all correct") << Counts{0, 12, 0, 0} << "B"
                                 << "正确率：100.00%（正确答案：B）"
                                 << Reasons{nobody('A'), nobody('C'), nobody('D'), allCorrect};
}

// No number of sheets is passed, so the line must come without its 未作答 part.
void ItemAnalysisTest::analysis() {
    QFETCH(Counts, counts);
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(Reasons, reasons);
    const ItemAnalysis analysis = AnalyzeItem(counts, key);
    QCOMPARE(CorrectShareLine(analysis), line);
    QCOMPARE(analysis.reasons, reasons);
}

// An item of a test: the shares are over its sheets that stand, 未作答 counting as wrong, and
// every reason is judged on that base. Worked by hand.
void ItemAnalysisTest::overTheSheetsOfATest_data() {
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<qint64>("sheets");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Reasons>("reasons");

    QTest::newRow("no blank: as the answers")
        << Counts{5, 5, 5, 5} << qint64(20) << "正确率：25.00%（正确答案：A；未作答 0）"
        << Reasons();
    // Over the 10 answers the share would be 60 % and no reason would apply. Over 30 sheets C and
    // D fall to 3.33 %, while B with 6.67 % stays above the limit.
    QTest::newRow("6 of 10 answers, 6 of 30 sheets: below guessing")
        << Counts{6, 2, 1, 1} << qint64(30) << "正确率：20.00%（正确答案：A；未作答 20）"
        << Reasons{guessing(25), nobody('C'), nobody('D')};
    // 12 of 13 sheets are correct, so one blank is enough to keep the all-correct reason away.
    QTest::newRow("every answer correct, but not every sheet: not all correct")
        << Counts{12, 0, 0, 0} << qint64(13) << "正确率：92.31%（正确答案：A；未作答 1）"
        << Reasons{nobody('B'), nobody('C'), nobody('D')};
    // Nine answers alone would be too few, but the 3 blanks bring the base to 12, and 1 of 12 is
    // 8.33 %.
    QTest::newRow("9 answers of 12 sheets: the reasons judged on the sheets")
        << Counts{1, 8, 0, 0} << qint64(12) << "正确率：08.33%（正确答案：A；未作答 3）"
        << Reasons{above('B'), guessing(25), nobody('C'), nobody('D')};
    QTest::newRow("no sheet") << Counts{0, 0, 0, 0} << qint64(0)
                              << "正确率：—（正确答案：A；未作答 0）" << Reasons();
}

void ItemAnalysisTest::overTheSheetsOfATest() {
    QFETCH(Counts, counts);
    QFETCH(qint64, sheets);
    QFETCH(QString, line);
    QFETCH(Reasons, reasons);
    const ItemAnalysis analysis = AnalyzeItem(counts, QStringLiteral("A"), sheets);
    QCOMPARE(CorrectShareLine(analysis), line);
    QCOMPARE(analysis.reasons, reasons);
    // The base is the larger of the sheets and the answers, because unanswered never goes below 0.
    QCOMPARE(analysis.total, std::max(sheets, counts[0] + counts[1] + counts[2] + counts[3]));
}

// An empty expected key stands for a refused text, since keys() turns a missing result into an
// empty string.
void ItemAnalysisTest::keys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("one letter") << "B"
                                << "B";
    QTest::newRow("small letters, any order") << "ca"
                                              << "AC";
    QTest::newRow("digits") << "13"
                            << "AC";
    QTest::newRow("twice") << "bB2"
                           << "B";
    QTest::newRow("E is no answer") << "E" << QString();
    QTest::newRow("empty") << "" << QString();
    // One character that is no answer, here the space, refuses the whole text instead of being
    // skipped.
    QTest::newRow("blank") << "A B" << QString();
}

void ItemAnalysisTest::keys() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(NormalizeKey(text).value_or(QString()), key);
}

// A file without a key stays byte for byte as it is; the key goes into its own section, and
// clearing it removes the section; the report gains its line.
void ItemAnalysisTest::keyIsStoredInItsOwnSection() {
    TemporaryTally tally;
    const QByteArray plain = "[Statistics]\nA=1\nB=2\nC=0\nD=0\n[Memory]\nLastChoices=BAB\n"
                             "[Note]\nNote=\n";
    tally.setContent(plain);
    QCOMPARE(ReadAnswerKey(), QString());
    QVERIFY(!RefreshReport(QString()).report.contains(QStringLiteral("正确率")));
    // Reading the key and refreshing the report must not have written an empty [Key] section.
    QCOMPARE(tally.content(), plain);
    QVERIFY(SetAnswerKey(QStringLiteral("B")).ok());
    QCOMPARE(tally.content(), plain + "[Key]\nAnswer=B\n");
    QCOMPARE(ReadAnswerKey(), QStringLiteral("B"));
    // B holds 2 of the 3 stored answers, hence 66.67 %.
    QVERIFY(RefreshReport(QString()).report.endsWith(
        QStringLiteral("\r\n正确率：66.67%（正确答案：B）")));
    // A second key must replace the first in the same section, not add another line.
    QVERIFY(SetAnswerKey(QStringLiteral("AB")).ok());
    QCOMPARE(tally.content(), plain + "[Key]\nAnswer=AB\n");
    QVERIFY(SetAnswerKey(QString()).ok());
    QCOMPARE(tally.content(), plain);
}

QTEST_GUILESS_MAIN(ItemAnalysisTest)
#include "item_analysis_test.moc"
