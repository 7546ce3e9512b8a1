#include "help_text.h"

#include "command_line.h"
#include "line_breaks.h"

#include <QStringList>
#include <QTest>

// The help's columns by display width: a Chinese character is two columns.
class HelpTextTest : public QObject {
    Q_OBJECT

private slots:
    void displayWidth_data();
    void displayWidth();
    void columnsLineUpAndWrap_data();
    void columnsLineUpAndWrap();
    void theHelpFillsItsLines_data();
    void theHelpFillsItsLines();
};

void HelpTextTest::displayWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::newRow("ASCII") << "--key" << 5;
    QTest::newRow("Chinese") << "<答案>" << 6;
    QTest::newRow("full-width letter and punctuation") << "Ａ，" << 4;
    QTest::newRow("empty") << "" << 0;
}

void HelpTextTest::displayWidth() {
    QFETCH(QString, text);
    QFETCH(int, columns);
    QCOMPARE(DisplayWidth(text), columns);
}

void HelpTextTest::columnsLineUpAndWrap_data() {
    QTest::addColumn<int>("width");
    // At 80 the descriptions get 60 columns; at 40 they get 20, which is also the least
    // HelpColumns allows.
    QTest::newRow("80 columns") << 80;
    QTest::newRow("40 columns") << 40;
}

void HelpTextTest::columnsLineUpAndWrap() {
    QFETCH(int, width);
    const QList<HelpEntry> entries{
        {QStringLiteral("--key <答案>"),
         QStringLiteral("设置\u200b统计文件的\u200b正确答案（A–D、a–d 或 1–4，可多个，如 AC；- "
                        "表示删除）。")},
        {QStringLiteral("--in-given-order"), QStringLiteral("with --keys: the order given, not "
                                                            "the natural order of the names.")},
        {QStringLiteral("-h, --help"), QStringLiteral("显示本帮助。")},
    };
    // The text ends with a line break, which would otherwise give an empty last line.
    const QStringList lines = HelpColumns(entries, width).split(u'\n', Qt::SkipEmptyParts);
    // The widest names take 16 columns, so the descriptions start at 20.
    const int column = 2 + DisplayWidth(QStringLiteral("--in-given-order")) + 2;
    int entry = -1;
    QStringList descriptions(entries.size());
    for (const QString &line : lines) {
        QVERIFY2(DisplayWidth(line) <= std::max(width, column + 20), qPrintable(line));
        // An entry's first line has two blanks before its names, a continuation 20, so a third
        // blank tells them apart.
        if (!line.startsWith(QStringLiteral("   ")))
            ++entry;
        const QString head = entry >= 0 ? QStringLiteral("  ") + entries[entry].names : QString();
        // Every description, first line or continued, starts in the one column.
        int at = 0;
        qsizetype i = 0;
        // Counts columns, not characters: "--key <答案>" is 10 characters but 12 columns, so its
        // description starts at character 18, column 20. A wide character across the boundary
        // would leave at on 21 and fail the comparison.
        while (i < line.size() && at < column)
            at += DisplayWidth(line.mid(i++, 1));
        QCOMPARE(at, column);
        QVERIFY2(line.left(i).trimmed() ==
                     (line.startsWith(QStringLiteral("   ")) ? QString() : head.trimmed()),
                 qPrintable(line));
        descriptions[entry] += line.mid(i);
    }
    // Nothing of a description is lost: blanks aside (those it was broken at go), it is whole.
    for (qsizetype n = 0; n < entries.size(); ++n)
        QCOMPARE(descriptions[n].remove(u' '),
                 QString(entries[n].description).remove(u' ').remove(WordMark));
}

void HelpTextTest::theHelpFillsItsLines_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("80 columns") << 80;
    QTest::newRow("100 columns") << 100;
}

// The program's own --help: no line past the width, and a description continued on the next
// line only once its line is mostly full (over three fifths of its column's room), so none is
// left ragged; every option's names are listed.
void HelpTextTest::theHelpFillsItsLines() {
    QFETCH(int, width);
    const QString help =
        ParseCommandLine({QStringLiteral("zelvora"), QStringLiteral("--help")}, width).help;
    const QStringList lines = help.split(u'\n');
    // The line before the options' first, as Qt heads them ("选项：" or "Options:").
    qsizetype options = 0;
    while (options + 1 < lines.size() && !lines[options + 1].startsWith(QStringLiteral("  -h")))
        ++options;
    QVERIFY(options + 1 < lines.size());
    // The column the descriptions start in: after the first option's names.
    const QString first = lines[options + 1];
    const qsizetype column = first.indexOf(QStringLiteral("  "), 2);
    qsizetype start = column;
    while (start < first.size() && first[start] == u' ')
        ++start;
    const int room = width - DisplayWidth(first.left(start));
    for (qsizetype at = options + 1; at < lines.size() && !lines[at].isEmpty(); ++at) {
        QVERIFY2(DisplayWidth(lines[at]) <= width, qPrintable(lines[at]));
        const bool continued =
            at + 1 < lines.size() && lines[at + 1].startsWith(QString(start, u' '));
        if (continued)
            QVERIFY2(DisplayWidth(lines[at].mid(start)) * 5 > room * 3, qPrintable(lines[at]));
    }
    for (const char *name :
         {"--report", "--xlsx", "--pdf", "--sheets", "--verbose", "--group-size"})
        QVERIFY2(help.contains(QStringLiteral("  %1 ").arg(QLatin1String(name))), name);
}

QTEST_GUILESS_MAIN(HelpTextTest)
#include "help_text_test.moc"
