/*
 * Pins down the text form of answer sheets from both sides: the bytes the writer puts out, and
 * what ParseAnswerSheets reads, refuses or hands back as a torn row. The contents in the data
 * tables go through the parser twice, once gathering rows and once handing them to a callback, and
 * both passes must agree. The last slot follows a sheet kept in hand from KeptSheetLine through
 * the parser and back.
 */
#include "test/answer_sheets.h"

#include <QTest>

namespace {

// The UTF-8 byte-order mark, apart from the header because files are read with and without it. Its
// 3 bytes count in wholeSize.
const QByteArray mark = "\xEF\xBB\xBF";
// Three items, so a row needs five fields: number, three answers, status. The rows in the tables
// below depend on that.
const QByteArray header = QStringLiteral("序号,第1题,第2题,第3题,状态\n").toUtf8();

} // namespace

class AnswerSheetsTest : public QObject {
    Q_OBJECT

private slots:
    void writesRowsASpreadsheetReads();
    void readsWhatItWrote();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void keptSheetComesBackInHand_data();
    void keptSheetComesBackInHand();
};

void AnswerSheetsTest::writesRowsASpreadsheetReads() {
    // An answer string has one character per item, a space for a blank. So " CD" becomes an empty
    // field, C and D, and the number may jump from 1 to 3.
    const QList<SheetRow> rows{{1, "AB ", false}, {3, " CD", true}};
    QCOMPARE(AnswerSheetsContent(3, rows),
             mark + header + "1,A,B,,\n" + QStringLiteral("3,,C,D,已撤销\n").toUtf8());
}

void AnswerSheetsTest::readsWhatItWrote() {
    QList<SheetRow> rows;
    // The letters go round A to D (1 gives B, 4 gives A), and every seventh sheet is taken back,
    // so both statuses are written and read.
    for (int number = 1; number <= 50; ++number)
        rows << SheetRow{number, QString(MaxSheetItems, QChar(u'A' + number % 4)), number % 7 == 0};
    const QByteArray content = AnswerSheetsContent(MaxSheetItems, rows);

    const ParsedAnswerSheets parsed = ParseAnswerSheets(content);
    QVERIFY(parsed.sheets);
    QCOMPARE(parsed.sheets->items, MaxSheetItems);
    QCOMPARE(parsed.sheets->rows, rows);
    QCOMPARE(parsed.sheets->wholeSize, content.size());
    QVERIFY(!parsed.sheets->torn);
}

void AnswerSheetsTest::reads_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<qint64>("wholeSize");
    QTest::addColumn<QString>("torn");

    const QByteArray whole = mark + header + "1,A,B,C,\n";
    // An empty torn column means that no torn row is expected; reads() checks this both by value
    // and by presence. Without rows, wholeSize still covers the mark and the header.
    QTest::newRow("no rows") << mark + header << QList<SheetRow>{}
                             << qint64(mark.size() + header.size()) << QString();
    QTest::newRow("a row") << whole << QList<SheetRow>{{1, "ABC", false}} << qint64(whole.size())
                           << QString();
    // The literal is broken before each digit because a hex escape takes in every hex digit that
    // follows: \xAC and 1 would run together. The size is the header with one CR more, then 9
    // bytes of row.
    QTest::newRow("saved by a spreadsheet, without the mark, in CR LF")
        << QByteArray("\xE5\xBA\x8F\xE5\x8F\xB7,\xE7\xAC\xAC"
                      "1\xE9\xA2\x98,\xE7\xAC\xAC"
                      "2\xE9\xA2\x98,\xE7\xAC\xAC"
                      "3\xE9\xA2\x98,\xE7\x8A\xB6\xE6\x80\x81\r\n"
                      "1,,D,A,\r\n")
        << QList<SheetRow>{{1, " DA", false}} << qint64(header.size() + 1 + 9) << QString();
    // 2^53 is still accepted; refuses_data has the number one above it. The row is 24 bytes: 16
    // digits, 7 of commas and letters, and the LF.
    QTest::newRow("the largest number")
        << whole + "9007199254740992,D,D,D,\n"
        << QList<SheetRow>{{1, "ABC", false}, {MaxSheetNumber, "DDD", false}}
        << qint64(whole.size() + 24) << QString();
    QTest::newRow("numbers may skip") << whole + "4,D,D,D,\n"
                                      << QList<SheetRow>{{1, "ABC", false}, {4, "DDD", false}}
                                      << qint64(whole.size() + 9) << QString();
    // Without its line end the row is not counted and wholeSize stops before it. The blank between
    // D and B is kept, and the status that never came adds nothing.
    QTest::newRow("a torn last line") << whole + "2,D,,B" << QList<SheetRow>{{1, "ABC", false}}
                                      << qint64(whole.size()) << QString("D B");
    // The comma after the number already opens the first answer, so one blank comes back, not an
    // empty string.
    QTest::newRow("torn after its number") << whole + "2," << QList<SheetRow>{{1, "ABC", false}}
                                           << qint64(whole.size()) << QString(" ");
    // Goes through UTF-16 literals, so the bytes do not depend on the compiler's narrow character
    // set.
    const auto utf8 = [](const char16_t *text) { return QString::fromUtf16(text).toUtf8(); };
    // A quoted empty field reads like a bare one: a blank for an answer, and not taken back for
    // the status.
    QTest::newRow("quoted fields, a quote doubled inside")
        << utf8(u"\"序号\",\"第1题\",\"第2题\",\"第3题\",\"状态\"\r\n\"1\",\"\",\"B\",\"C\","
                u"\"\"\r\n")
        << QList<SheetRow>{{1, " BC", false}}
        << qint64(utf8(u"\"序号\",\"第1题\",\"第2题\",\"第3题\","
                       u"\"状态\"\r\n\"1\",\"\",\"B\",\"C\",\"\"\r\n")
                      .size())
        << QString();
    // The line end inside the quoted 备注 must not end the row, and the comma in the name must not
    // split it. Sheet 2 leaves items 1 and 2 empty, hence two blanks before D.
    QTest::newRow(
        "学号, 姓名 and a teacher's own column anywhere, with commas and line ends in quotes")
        << mark + utf8(u"学号,序号,第1题,姓名,第2题,第3题,状态,备注\n"
                       u"2026001,1,A,\"王, 小明\",B,C,,\"第一行\n第二行\"\n"
                       u"2026002,2,,李雷,,D,已撤销,\n")
        << QList<SheetRow>{{1, "ABC", false, "2026001", QStringLiteral("王, 小明")},
                           {2, "  D", true, "2026002", QStringLiteral("李雷")}}
        << qint64(mark.size() + utf8(u"学号,序号,第1题,姓名,第2题,第3题,状态,备注\n"
                                     u"2026001,1,A,\"王, 小明\",B,C,,\"第一行\n第二行\"\n"
                                     u"2026002,2,,李雷,,D,已撤销,\n")
                                    .size())
        << QString();
    // Answers follow the item numbers in the header, not the column order: C,A,1,B reads as sheet
    // 1 with ABC.
    QTest::newRow("the items in another order")
        << utf8(u"第3题,第1题,序号,第2题,状态\nC,A,1,B,\n") << QList<SheetRow>{{1, "ABC", false}}
        << qint64(utf8(u"第3题,第1题,序号,第2题,状态\nC,A,1,B,\n").size()) << QString();
    // The last two bytes begin a character of three. All three answers are there, yet the row
    // without its end stays torn.
    QTest::newRow("torn within its status")
        << whole + "2,A,B,C,\xE5\xB7" << QList<SheetRow>{{1, "ABC", false}} << qint64(whole.size())
        << QString("ABC");
}

void AnswerSheetsTest::reads() {
    QFETCH(QByteArray, content);
    QFETCH(QList<SheetRow>, rows);
    QFETCH(qint64, wholeSize);
    QFETCH(QString, torn);

    const ParsedAnswerSheets parsed = ParseAnswerSheets(content);
    QVERIFY(parsed.sheets);
    QCOMPARE(parsed.sheets->items, 3);
    QCOMPARE(parsed.sheets->rows, rows);
    QCOMPARE(parsed.sheets->wholeSize, wholeSize);
    QCOMPARE(parsed.sheets->torn.value_or(QString()), torn);
    QCOMPARE(bool(parsed.sheets->torn), !torn.isEmpty());

    // A pass that hands each row on keeps none, and hands on the same rows.
    QList<SheetRow> visited;
    const ParsedAnswerSheets passed =
        ParseAnswerSheets(content, [&](const AnswerSheets &header, const SheetRow &row) {
            // The header is known by the time the first row is handed on. A failed QCOMPARE here
            // leaves only the lambda, but still fails the test.
            QCOMPARE(header.items, 3);
            visited << row;
        });
    QVERIFY(passed.sheets);
    QVERIFY(passed.sheets->rows.isEmpty());
    QCOMPARE(visited, rows);
    QCOMPARE(passed.sheets->wholeSize, wholeSize);
}

void AnswerSheetsTest::refuses_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qsizetype>("badLine");

    const QByteArray whole = mark + header + "1,A,B,C,\n";
    QTest::newRow("empty") << QByteArray() << qsizetype(1);
    QTest::newRow("another header") << mark + "number,q1,q2,status\n" << qsizetype(1);
    QTest::newRow("no items") << mark + QStringLiteral("序号,状态\n").toUtf8() << qsizetype(1);
    QTest::newRow("a field too few") << whole + "2,A,B,\n" << qsizetype(3);
    QTest::newRow("a field too many") << whole + "2,A,B,C,D,\n" << qsizetype(3);
    QTest::newRow("not a letter") << whole + "2,A,E,C,\n" << qsizetype(3);
    QTest::newRow("two letters") << whole + "2,A,BC,C,\n" << qsizetype(3);
    QTest::newRow("lower case") << whole + "2,a,B,C,\n" << qsizetype(3);
    // Numbers must rise strictly; an equal one is refused too.
    QTest::newRow("a number not above the last") << whole + "1,A,B,C,\n" << qsizetype(3);
    QTest::newRow("a number with a zero before it") << whole + "02,A,B,C,\n" << qsizetype(3);
    QTest::newRow("no number") << whole + ",A,B,C,\n" << qsizetype(3);
    QTest::newRow("another status") << whole + "2,A,B,C,done\n" << qsizetype(3);
    // A blank line is refused here, whereas a class list skips it.
    QTest::newRow("a blank line") << whole + "\n2,A,B,C,\n" << qsizetype(3);
    QTest::newRow("a number past 2^53") << whole + "9007199254740993,A,B,C,\n" << qsizetype(3);
    // The first number that a signed 64-bit integer cannot hold.
    QTest::newRow("a number past 2^63") << whole + "9223372036854775808,A,B,C,\n" << qsizetype(3);
    QTest::newRow("an item twice in the header")
        << QStringLiteral("序号,第1题,第1题,第2题,状态\n").toUtf8() << qsizetype(1);
    QTest::newRow("an item missing from the header")
        << QStringLiteral("序号,第1题,第3题,状态\n").toUtf8() << qsizetype(1);
    QTest::newRow("no 状态") << QStringLiteral("序号,第1题,第2题,第3题\n").toUtf8() << qsizetype(1);
    QTest::newRow("a quote inside a field") << whole + "2,A,B\"C,C,\n" << qsizetype(3);
    QTest::newRow("text after a closing quote") << whole + "2,\"A\"B,B,C,\n" << qsizetype(3);
    // Six columns in the header against five fields in the row. No good row comes before it, so
    // the bad line is 2.
    QTest::newRow("a row of another teacher's column count")
        << mark + QStringLiteral("序号,第1题,第2题,第3题,状态,姓名\n1,A,B,C,\n").toUtf8()
        << qsizetype(2);
}

void AnswerSheetsTest::refuses() {
    QFETCH(QByteArray, content);
    QFETCH(qsizetype, badLine);

    const ParsedAnswerSheets parsed = ParseAnswerSheets(content);
    QVERIFY(!parsed.sheets);
    QCOMPARE(parsed.badLine, badLine);
    // The callback does nothing: only the verdict and the line are compared, not the rows handed
    // on before the refusal.
    const ParsedAnswerSheets passed =
        ParseAnswerSheets(content, [](const AnswerSheets &, const SheetRow &) {});
    QVERIFY(!passed.sheets);
    QCOMPARE(passed.badLine, badLine);
}

// A sheet kept in hand is a row cut short: it counts for nothing, and its answers, blanks
// and all, are the next open's sheet in hand.
void AnswerSheetsTest::keptSheetComesBackInHand_data() {
    QTest::addColumn<QString>("answers");
    QTest::newRow("a letter") << "D";
    // The blank at the end must survive: "A " means two items passed, "A" only one.
    QTest::newRow("a blank last") << "A ";
    QTest::newRow("a blank first") << " B";
    QTest::newRow("a blank only") << " ";
}

void AnswerSheetsTest::keptSheetComesBackInHand() {
    QFETCH(QString, answers);
    const QByteArray whole = mark + header + "1,A,B,C,\n";
    const ParsedAnswerSheets parsed = ParseAnswerSheets(whole + KeptSheetLine(2, answers));
    QVERIFY(parsed.sheets);
    QCOMPARE(parsed.sheets->rows, (QList<SheetRow>{{1, "ABC", false}}));
    QCOMPARE(parsed.sheets->wholeSize, whole.size());
    // "none" is not among the answers in the table, so a missing torn row cannot pass for one of
    // them.
    QCOMPARE(parsed.sheets->torn.value_or(QStringLiteral("none")), answers);
}

QTEST_GUILESS_MAIN(AnswerSheetsTest)
#include "answer_sheets_test.moc"
