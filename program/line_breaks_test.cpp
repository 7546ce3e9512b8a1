/*
 * Runs BreakLine on one text per row and compares the lines joined by "|", then checks rules that
 * hold for every row whatever its expected text. Widths come from DisplayWidth, so the numbers in
 * the rows are terminal columns.
 */
#include "line_breaks.h"

#include "help_text.h"

#include <QTest>

// The rule that breaks composed texts, measured in terminal columns (a Chinese character is
// two): each case's lines joined by "|".
class LineBreaksTest : public QObject {
    Q_OBJECT

private slots:
    void breaks_data();
    void breaks();
};

void LineBreaksTest::breaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("lines");
    QTest::newRow("fits: as it is")
        << QStringLiteral("正确率：50%") << 40 << QStringLiteral("正确率：50%");
    // The whole takes 24 columns; the break after the first ： leaves 8 and 16.
    QTest::newRow("never inside brackets that fit a line")
        << QStringLiteral("正确率：—（正确答案：B）") << 20
        << QStringLiteral("正确率：|—（正确答案：B）");
    // The blank after 164 would fit, at 11 columns, but follows a digit; the break falls back to
    // the ， at 8.
    QTest::newRow("a number keeps its measure word, also across a blank")
        << QStringLiteral("已同步，164 个答案待发送") << 18
        << QStringLiteral("已同步，|164 个答案待发送");
    // The first line takes 29 of 30 columns, the ， after the bracket included.
    QTest::newRow("no line starts with closing punctuation")
        << QStringLiteral("每个文件一个字母（如 BADC），或用逗号分隔") << 30
        << QStringLiteral("每个文件一个字母（如 BADC），|或用逗号分隔");
    QTest::newRow("第2题 stays whole") << QStringLiteral("按自然顺序，第2题在第10题之前") << 17
                                       << QStringLiteral("按自然顺序，|第2题在第10题之前");
    // The marks stand after 4, 10 and 16 columns; the last one that fits 14 is taken.
    QTest::newRow("a run of Chinese breaks at its marks only")
        << QStringLiteral("不按\u200b给出的\u200b文件名\u200b排序") << 14
        << QStringLiteral("不按给出的|文件名排序");
    QTest::newRow("a blank breaks, and goes") << QStringLiteral("--key <答案> 设置正确答案") << 14
                                              << QStringLiteral("--key <答案>|设置正确答案");
    // The bracket opens the text, so the first pass finds no place; the second accepts the ，
    // inside it, at 29 columns.
    QTest::newRow("brackets wider than the line break inside")
        << QStringLiteral("（服务见 ~/.pg_service.conf，或系统的服务文件）") << 30
        << QStringLiteral("（服务见 ~/.pg_service.conf，|或系统的服务文件）");
    // 32 columns against 16, with neither mark nor punctuation to break at.
    QTest::newRow("a run without a mark stays whole")
        << QStringLiteral("统计选择题的答案统计选择题的答案") << 16
        << QStringLiteral("统计选择题的答案统计选择题的答案");
    QTest::newRow("no place at all: whole")
        << QStringLiteral("ABCDEFGHIJ") << 4 << QStringLiteral("ABCDEFGHIJ");
    QTest::newRow("never before a full stop, even at a mark")
        << QStringLiteral("统计选择题的​答案​。") << 14
        << QStringLiteral("统计选择题的|答案。");
}

void LineBreaksTest::breaks() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, lines);
    const QList<QString> broken = BreakLine(text, width, DisplayWidth);
    QCOMPARE(QStringList(broken).join(u'|'), lines);
    for (const QString &line : broken) {
        // A line may be too wide only when nothing could be broken off it.
        QVERIFY2(DisplayWidth(line) <= width || broken.size() == 1, qPrintable(line));
        QVERIFY(!line.contains(WordMark));
        // The test for empty comes first because front() and back() need a character.
        QVERIFY(!line.isEmpty() && !QStringLiteral("，。；：）」、").contains(line.front()));
        QVERIFY(!QStringLiteral("（「").contains(line.back()));
    }
}

QTEST_GUILESS_MAIN(LineBreaksTest)
#include "line_breaks_test.moc"
