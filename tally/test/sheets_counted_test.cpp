/*
 * Checks CountSheets on a temporary tally, comparing the item file before and after in a one-line
 * summary. The table rows each start from a file text and a list of sheets and run one change. The
 * other two tests repeat a change to show that nothing is counted twice, and make one fail to show
 * that the file stays as it was.
 */
#include "test/sheets_counted.h"

#include "mRWINI.h"
#include "profile_format.h"
#include "temporary_tally.h"

#include <QTest>

namespace {

// The item file's counts of A to D, its memory and its section, in one line to compare.
QString summary(const QByteArray &content) {
    // A missing count shows as a dash, and a file without a readable section ends in none. So 2000
    // AAB last 3 -3 means A=2, the rest 0, memory AAB, Last=3 and Undone=3.
    QString text;
    for (const char *letter : {"A", "B", "C", "D"})
        text += QString::fromUtf8(profile::findValue(content, "Statistics", letter).value_or("-"));
    text +=
        u' ' + QString::fromUtf8(profile::findValue(content, "Memory", "LastChoices").value_or(""));
    const std::optional<SheetsCounted> counted = ReadSheetsCounted(content);
    if (!counted)
        return text + QStringLiteral(" none");
    text += QStringLiteral(" last %1").arg(counted->last);
    for (const qint64 number : counted->undone)
        text += QStringLiteral(" -%1").arg(number);
    return text;
}

StoreStatus count(const QList<SheetRow> &rows, int item, qint64 countedBefore) {
    // CountSheets reads and writes the item file itself and has to run inside a change, so the
    // helper wraps it in one.
    return mRWINI::Change(0, [&] { return CountSheets(rows, item, countedBefore); });
}

} // namespace

class SheetsCountedTest : public QObject {
    Q_OBJECT

private slots:
    void bringsTheItemToTheRows_data();
    void bringsTheItemToTheRows();
    void countsEachRowOnceHoweverOften();
    void anUnreadableCountChangesNothing();
};

void SheetsCountedTest::bringsTheItemToTheRows_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<SheetRow>>("rows");
    QTest::addColumn<qint64>("countedBefore");
    QTest::addColumn<QString>("after");

    const QByteArray fresh = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n";
    const QByteArray counted = "[Statistics]\nA=2\nB=1\nC=0\nD=0\n[Memory]\nLastChoices=AAB\n"
                               "[Sheets]\nLast=3\n";
    const QList<SheetRow> three{{1, "A", false}, {2, "A", false}, {3, "B", false}};
    // Both helpers take the list by value, so three stays the same for the rows that follow.
    auto with = [](QList<SheetRow> rows, const SheetRow &row) { return rows << row; };
    auto takenBack = [](QList<SheetRow> rows, int index) {
        rows[index].takenBack = true;
        return rows;
    };

    QTest::newRow("new rows on a new tally") << fresh << three << qint64(0) << "2100 AAB last 3";
    // Rows 1 and 2 are within countedBefore, so A stays 5 and only the B of row 3 is added. C and
    // D have no key in the file and still show as dashes.
    QTest::newRow("a tally kept before counts no earlier row")
        << QByteArray("[Statistics]\nA=5\n") << three << qint64(2) << "51-- B last 3";
    QTest::newRow("nothing new") << counted << three << qint64(0) << "2100 AAB last 3";
    QTest::newRow("a row behind") << counted << with(three, {4, "C", false}) << qint64(0)
                                  << "2110 AABC last 4";
    QTest::newRow("未作答 counts nothing")
        << counted << with(three, {4, " ", false}) << qint64(0) << "2100 AAB last 4";
    QTest::newRow("a take back lowers and keeps the memory")
        << counted << takenBack(three, 2) << qint64(0) << "2000 AAB last 3 -3";
    // Sheets is the last section of the text, so the appended Undone line belongs to it. B goes
    // from 0 back to 1 while the memory stays AAB.
    QTest::newRow("a put back raises again")
        << QByteArray(counted).replace("B=1", "B=0") + "Undone=3\n"
        << three << qint64(0) << "2100 AAB last 3";
    QTest::newRow("a row taken back before it was counted")
        << counted << with(three, {4, "D", true}) << qint64(0) << "2100 AAB last 4 -4";
    QTest::newRow("a blank taken back") << counted << takenBack(with(three, {4, " ", false}), 3)
                                        << qint64(0) << "2100 AAB last 4 -4";
    // Only row 1 is counted in this file, so the A and B of rows 2 and 3 are new: A goes from 1 to
    // 2, B from 0 to 1, and the empty memory becomes AB.
    QTest::newRow("a file restored from before two rows")
        << QByteArray(fresh).replace("A=0", "A=1") + "[Sheets]\nLast=1\n"
        << three << qint64(0) << "2100 AB last 3";
    // With Last unreadable, countedBefore stands in for it: rows up to 3 pass as counted and only
    // the C of row 4 is added.
    QTest::newRow("a hand-edited Last counts as none")
        << QByteArray(counted).replace("Last=3", "Last=x") << with(three, {4, "C", false})
        << qint64(3) << "2110 AABC last 4";
}

void SheetsCountedTest::bringsTheItemToTheRows() {
    QFETCH(QByteArray, file);
    QFETCH(QList<SheetRow>, rows);
    QFETCH(qint64, countedBefore);
    QFETCH(QString, after);
    const TemporaryTally tally;
    tally.setContent(file);

    QVERIFY(count(rows, 0, countedBefore).ok());
    QCOMPARE(summary(tally.content()), after);
}

void SheetsCountedTest::countsEachRowOnceHoweverOften() {
    const TemporaryTally tally;
    tally.setContent("[Sheets]\nLast=0\n");
    // The item counted is 1, the second letter, which is B on both sheets.
    QList<SheetRow> rows{{1, "AB", false}, {2, "CB", false}};

    // The first pass counts both rows; the next two find nothing that differs and must leave the
    // count at 2.
    for (int pass = 0; pass < 3; ++pass)
        QVERIFY(count(rows, 1, 0).ok());
    QCOMPARE(summary(tally.content()), "-2-- BB last 2");
    rows[0].takenBack = true;
    for (int pass = 0; pass < 3; ++pass)
        QVERIFY(count(rows, 1, 0).ok());
    QCOMPARE(summary(tally.content()), "-1-- BB last 2 -1");
}

void SheetsCountedTest::anUnreadableCountChangesNothing() {
    const TemporaryTally tally;
    // C is not a number, so the C of row 2 cannot be recorded. Row 1 is a take back pending in the
    // same change, and A must keep its 1 as well.
    const QByteArray file = "[Statistics]\nA=1\nB=1\nC=#\n[Sheets]\nLast=1\n";
    tally.setContent(file);

    const QList<SheetRow> rows{{1, "A", true}, {2, "C", false}};
    QCOMPARE(count(rows, 0, 0).code, StoreStatus::Code::CountNotANumeral);
    QCOMPARE(tally.content(), file);
}

QTEST_GUILESS_MAIN(SheetsCountedTest)
#include "sheets_counted_test.moc"
