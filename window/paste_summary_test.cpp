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
    QTest::addColumn<QString>("said");
    QTest::newRow("answers and other letters, blanks and a line break dropped")
        << QStringLiteral("ab12 xyz\nCD")
        << QStringLiteral("粘贴：记录 6 个答案；另记 3 个其他字符（X、Y、Z），不计入统计。");
    QTest::newRow("full-width answers count as answers")
        << QStringLiteral("ＡＢｃｄ１２") << QStringLiteral("粘贴：记录 6 个答案。");
    QTest::newRow("an other letter twice is named once")
        << QStringLiteral("axxa")
        << QStringLiteral("粘贴：记录 2 个答案；另记 2 个其他字符（X），不计入统计。");
    QTest::newRow("nothing that can be recorded")
        << QStringLiteral(" 0 9\t") << QStringLiteral("粘贴：记录 0 个答案。");
}

void PasteSummaryTest::summary() {
    QFETCH(QString, pasted);
    QFETCH(QString, said);
    QCOMPARE(PasteSummary(pasted), said);
}

QTEST_GUILESS_MAIN(PasteSummaryTest)
#include "paste_summary_test.moc"
