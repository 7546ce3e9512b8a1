/*
 * Runs PasteSummary over a table of pasted text, box content and expected sentence. The whole
 * string is compared, so wording and punctuation are checked along with the counts.
 */
#include "paste_summary.h"

#include <QTest>

// What the notice says a paste records.
class PasteSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void summary_data();
    void summary();
};

void PasteSummaryTest::summary_data() {
    QTest::addColumn<QString>("pasted");
    // The answer box after the paste.
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("said");
    // The digits count as answers, so a, b, 1, 2, C and D make six; C and D still wait, which
    // leaves 6 - 2 = 4.
    QTest::newRow("answers and other letters, blanks and a line break dropped")
        << QStringLiteral("ab12 xyz\nCD") << QStringLiteral("YZCD")
        << QStringLiteral(
               "粘贴：记录 4 个答案，2 个待记录；另记 3 个其他字符（X、Y、Z），不计入统计。");
    QTest::newRow("full-width answers count as answers")
        << QStringLiteral("ＡＢｃｄ１２") << QStringLiteral("CDAB")
        << QStringLiteral("粘贴：记录 2 个答案，4 个待记录。");
    // Both x count towards the 2 other characters, but X is listed once.
    QTest::newRow("an other letter twice is named once")
        << QStringLiteral("axxa") << QStringLiteral("AXXA")
        << QStringLiteral("粘贴：记录 0 个答案，2 个待记录；另记 2 个其他字符（X），不计入统计。");
    QTest::newRow("all recorded: nothing waits")
        << QStringLiteral("abcdx") << QStringLiteral("")
        << QStringLiteral("粘贴：记录 4 个答案；另记 1 个其他字符（X），不计入统计。");
    QTest::newRow("answers pending before the paste are not the paste's")
        << QStringLiteral("cd") << QStringLiteral("ABCD")
        << QStringLiteral("粘贴：记录 0 个答案，2 个待记录。");
    // The pending text is mapped before it is counted; otherwise the "12" in the box would hold no
    // answers and the notice would claim 4 recorded.
    QTest::newRow("digits 1-4 pending count as answers")
        << QStringLiteral("ab12") << QStringLiteral("12")
        << QStringLiteral("粘贴：记录 2 个答案，2 个待记录。");
    QTest::newRow("nothing that can be recorded")
        << QStringLiteral(" 0 9\t") << QString() << QStringLiteral("粘贴：记录 0 个答案。");
}

void PasteSummaryTest::summary() {
    QFETCH(QString, pasted);
    QFETCH(QString, pending);
    QFETCH(QString, said);
    QCOMPARE(PasteSummary(pasted, pending), said);
}

QTEST_GUILESS_MAIN(PasteSummaryTest)
#include "paste_summary_test.moc"
