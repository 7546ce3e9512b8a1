/*
 * Checks ReadSheetPaste with pasted texts for a test of four items. Qt Test calls reads_data to
 * build the table and then reads once per row, which compares the sheets, the count of other
 * characters and the number of the refused line. The rows go from plain lines of letters to tabbed
 * spreadsheet rows, and include lines too long for the test.
 */
#include "test/sheet_paste.h"

#include <QTest>

class SheetPasteTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void SheetPasteTest::reads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<int>("others");
    QTest::addColumn<qsizetype>("longLine");

    QTest::newRow("a character per item") << "ABCD\nabcd\n1234\n"
                                          << QStringList(3, "ABCD") << 0 << qsizetype(0);
    QTest::newRow("full width") << "ＡｂＣ４" << QStringList{"ABCD"} << 0 << qsizetype(0);
    QTest::newRow("未作答 as - and a space") << "A-C \n"
                                             << QStringList{"A C "} << 0 << qsizetype(0);
    QTest::newRow("a short line") << "AB\n" << QStringList{"AB  "} << 0 << qsizetype(0);
    QTest::newRow("other characters") << "AXE?\n" << QStringList{"A   "} << 3 << qsizetype(0);
    QTest::newRow("blank lines make no sheet") << "\nAB\r\n\r\n  \nCD\r\n"
                                               << QStringList{"AB  ", "CD  "} << 0 << qsizetype(0);
    QTest::newRow("a spreadsheet's row of empty cells is a sheet left blank")
        << "AB\n\t\t\t\r\nCD\n"
        << QStringList{"AB  ", "    ", "CD  "} << 0 << qsizetype(0);
    // Four fields: A, b with its spaces trimmed off, an empty one and a dash, which make AB and
    // two spaces.
    QTest::newRow("a spreadsheet's row") << "A\t b \t\t-\r\n"
                                         << QStringList{"AB  "} << 0 << qsizetype(0);
    QTest::newRow("a field of two letters") << "AB\tC\tD\tA\n"
                                            << QStringList{" CDA"} << 1 << qsizetype(0);
    QTest::newRow("a line too long") << "ABCD\nABCDA\nX\n" << QStringList{} << 0 << qsizetype(2);
    QTest::newRow("a row too long") << "A\tB\tC\tD\tA\n" << QStringList{} << 0 << qsizetype(1);
    // Six fields; the two empty ones at the end are removed before the length is compared with 4.
    QTest::newRow("empty cells after the last item") << "A\tB\tC\tD\t\t\n"
                                                     << QStringList{"ABCD"} << 0 << qsizetype(0);
}

void SheetPasteTest::reads() {
    QFETCH(QString, text);
    QFETCH(QStringList, sheets);
    QFETCH(int, others);
    QFETCH(qsizetype, longLine);

    const SheetPaste paste = ReadSheetPaste(text, 4);
    QCOMPARE(paste.sheets, sheets);
    QCOMPARE(paste.others, others);
    QCOMPARE(paste.longLine, longLine);
}

QTEST_GUILESS_MAIN(SheetPasteTest)
#include "sheet_paste_test.moc"
