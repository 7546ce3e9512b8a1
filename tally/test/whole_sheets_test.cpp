/*
 * Runs WholeSheets against real files in temporary folders and judges it by the bytes it leaves on
 * disk, besides what its calls return. A test opens a folder, records or takes back sheets, then
 * compares 答卷.csv and the item files with literal text or with an earlier snapshot. A kill is
 * played by writing the bytes it would leave and opening the folder with a new WholeSheets, so
 * recovery is tested through open itself. Failures come from a read-only item file and from system
 * calls made to fail. The data tables carry a case's input together with its expected outcome.
 */
#include "test/whole_sheets.h"

#include "operators/runs_section.h"

#include "count_text.h"
#include "failing_call.h"
#include "file_replace.h"
#include "new_tally.h"
#include "profile_format.h"
#include "temporary_tally.h"
#include "test/in_hand_file.h"
#include "test/paste_record.h"
#include "test/sheets_counted.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixtures depend on this number: sheets are written as three letters, expected count lists
// have three entries, and a header made for 2 serves as the wrong one.
constexpr int items = 3;

using Files = QMap<QString, QByteArray>;

// 答卷.csv and the item files of the folder, by name; "<missing>" for a file not there.
Files filesOf(const QString &folder) {
    // A file that is not there still gets an entry, so comparing two snapshots also shows a file
    // that was made or removed between them.
    Files files{{QStringLiteral("答卷.csv"), FileContent(AnswerSheetsPath(folder))}};
    for (int item = 0; item < items; ++item) {
        const QString path = WholeSheets::ItemPath(folder, item);
        files[QFileInfo(path).fileName()] = FileContent(path);
    }
    return files;
}

// Replaces the whole content, creating the file if need be. A failure ends the program through
// qFatal, because a QVERIFY here would return from this helper alone and let the test go on with a
// broken fixture.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write the fixture");
}

// Meant for snapshots in which the files existed: an entry holding "<missing>" would be written
// out as a file with that text, not left absent. Files that the snapshot does not name stay as
// they are.
void putFiles(const QString &folder, const Files &files) {
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        write(QDir(folder).filePath(it.key()), it.value());
}

// The counts of A to D in the item file of item, as "A,B,C,D".
QString countsOf(const QString &folder, int item) {
    // Reads the file itself, not the store in memory, so it shows what was really saved. A letter
    // without an entry in "Statistics" reads as 0, and the stored text goes through ParseCountText
    // so that the expected values can be plain decimals.
    const QByteArray content = FileContent(WholeSheets::ItemPath(folder, item));
    QStringList counts;
    for (const char *letter : {"A", "B", "C", "D"}) {
        const QByteArray text = profile::findValue(content, "Statistics", letter).value_or("0");
        counts << QString::number(ParseCountText(QString::fromLatin1(text)).value);
    }
    return counts.join(u',');
}

// One string per item, in item order: after the single sheet "ABC" the list is "1,0,0,0",
// "0,1,0,0", "0,0,1,0".
QStringList countsOf(const QString &folder) {
    QStringList counts;
    for (int item = 0; item < items; ++item)
        counts << countsOf(folder, item);
    return counts;
}

// Cuts off as many bytes as the program's own three-item header has, without checking that they
// are that header. It therefore suits files that start with it; the tests with other columns
// compare the whole file instead.
QByteArray rowsOf(const QString &folder) {
    return FileContent(AnswerSheetsPath(folder)).mid(AnswerSheetsHeader(items).size());
}

} // namespace

// Qt Test calls the private slots one by one, and a slot named with _data fills the table for the
// slot it is named after. The tests share no member state: a test makes its own temporary folder,
// so their order does not matter.
class WholeSheetsTest : public QObject {
    Q_OBJECT

private slots:
    void opensAFolder();
    void lookingWritesNothing();
    void recordsSheets_data();
    void recordsSheets();
    void takesBackAndPutsBack();
    void killAtEachPoint_data();
    void killAtEachPoint();
    void killAtEachPointOfAPaste_data();
    void killAtEachPointOfAPaste();
    void aPasteCostsTheWritesOfOneSheet();
    void itemFilesBroughtInSlices();
    void failedAppendRecordsNothing();
    void itemFileUnwritableForAWhile();
    void aMissingItemFileCountsEveryRow();
    void aSheetInHandComesBack_data();
    void aSheetInHandComesBack();
    void theSheetInHandIsKeptAtEveryKey();
    void aSpreadsheetsFileIsKeptByteForByte();
    void sheetsOfStudentsFillTheirColumns_data();
    void sheetsOfStudentsFillTheirColumns();
    void refuses_data();
    void refuses();
};

// Covers both starts of an item file. Item 0 exists without a "Sheets" section and must keep its
// A=5, gaining Last=0 since there are no rows; item 2 is absent and must be made as a first run's
// content plus that same section.
void WholeSheetsTest::opensAFolder() {
    const QTemporaryDir folder;
    write(WholeSheets::ItemPath(folder.path(), 0), "[Statistics]\nA=5\n");

    WholeSheets sheets(folder.path(), items);
    QVERIFY(sheets.open().opened());
    QCOMPARE(FileContent(AnswerSheetsPath(folder.path())), AnswerSheetsHeader(items));
    QCOMPARE(FileContent(WholeSheets::ItemPath(folder.path(), 0)),
             "[Statistics]\nA=5\n[Sheets]\nLast=0\n");
    QCOMPARE(FileContent(WholeSheets::ItemPath(folder.path(), 2)),
             FirstRunContent() + "[Sheets]\nLast=0\n");
    QVERIFY(sheets.held().isEmpty());
}

// What the window that hands its tally over checks first: the refusals, and nothing made.
void WholeSheetsTest::lookingWritesNothing() {
    const QTemporaryDir folder;
    // An empty folder is not a refusal, although open would have files to make there. The check
    // that follows proves that look made none of them.
    QVERIFY(WholeSheets(folder.path(), items).look().opened());
    QVERIFY(QDir(folder.path()).isEmpty());
    // A header for 2 items against a test of 3. The listing at the end shows that a refused look
    // leaves no item files either.
    write(AnswerSheetsPath(folder.path()), AnswerSheetsHeader(2));
    const WholeSheets::Opening other = WholeSheets(folder.path(), items).look();
    QCOMPARE(other.refusal, WholeSheets::Opening::Refusal::ItemsDiffer);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"答卷.csv"});
}

// The rows are given without the header, as rowsOf returns them. The last comma of a row stands
// before its empty 状态 field, so "1,A,B,C," is a whole row that is not taken back.
void WholeSheetsTest::recordsSheets_data() {
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("counts");

    QTest::newRow("a sheet") << QStringList{"ABC"} << QByteArray("1,A,B,C,\n")
                             << QStringList{"1,0,0,0", "0,1,0,0", "0,0,1,0"};
    // The space in "A C" leaves the second field empty and counts for no letter. "D" is shorter
    // than the test, so items 2 and 3 of row 2 are empty; item 1 ends with one A and one D.
    QTest::newRow("未作答 and a short sheet")
        << QStringList{"A C", "D"} << QByteArray("1,A,,C,\n2,D,,,\n")
        << QStringList{"1,0,0,1", "0,0,0,0", "0,0,1,0"};
    // Letters are matched by case: "a" and "E" both become empty fields, B stands in the third
    // place, and the D in fourth place has no item to go to.
    QTest::newRow("other characters are 未作答, items past the last are dropped")
        << QStringList{"aEBD"} << QByteArray("1,,,B,\n")
        << QStringList{"0,0,0,0", "0,0,0,0", "0,1,0,0"};
    QTest::newRow("many in one append") << QStringList(100, "DDD") << [] {
        QByteArray rows;
        for (int number = 1; number <= 100; ++number)
            rows += QByteArray::number(number) + ",D,D,D,\n";
        return rows;
    }() << QStringList(3, "0,0,0,100");
}

// The folder is new, so numbering starts at 1 and the last number given must equal the count of
// sheets. The counts are checked apart from the rows because they lie in other files, saved after
// the append.
void WholeSheetsTest::recordsSheets() {
    QFETCH(QStringList, sheets);
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, counts);
    const QTemporaryDir folder;
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());

    const WholeSheets::Recording recording = whole.record(sheets);
    QVERIFY(recording.status.ok());
    QCOMPARE(recording.numbers.size(), sheets.size());
    QCOMPARE(recording.numbers.last(), qint64(sheets.size()));
    QCOMPARE(rowsOf(folder.path()), rows);
    QCOMPARE(countsOf(folder.path()), counts);
}

// Taking back keeps the row and marks its last field. Putting it back must restore the csv and the
// item files byte for byte, hence the comparison with a whole snapshot.
void WholeSheetsTest::takesBackAndPutsBack() {
    const QTemporaryDir folder;
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    QVERIFY(whole.record({"ABC", "BBB"}).status.ok());
    const Files recorded = filesOf(folder.path());

    QVERIFY(whole.setTakenBack({2}, true).ok());
    QCOMPARE(rowsOf(folder.path()), QStringLiteral("1,A,B,C,\n2,B,B,B,已撤销\n").toUtf8());
    QCOMPARE(countsOf(folder.path()), (QStringList{"1,0,0,0", "0,1,0,0", "0,0,1,0"}));

    QVERIFY(whole.setTakenBack({2}, false).ok());
    QCOMPARE(filesOf(folder.path()), recorded);

    // Taken back again, row 2 still holds its number, so the next sheet becomes 3. The counts then
    // come from rows 1 and 3 alone: "ABC" and "DDD" give item 1 one A and one D.
    QVERIFY(whole.setTakenBack({2}, true).ok());
    QVERIFY(whole.record({"DDD"}).status.ok());
    QCOMPARE(rowsOf(folder.path()),
             QStringLiteral("1,A,B,C,\n2,B,B,B,已撤销\n3,D,D,D,\n").toUtf8());
    QCOMPARE(countsOf(folder.path()), (QStringList{"1,0,0,1", "0,1,0,1", "0,0,1,1"}));
}

// The column counted says whether the event reached 答卷.csv whole before the kill. That alone
// decides the outcome: when it did, the item files must catch up, and when it did not, the folder
// must return to its state before.
void WholeSheetsTest::killAtEachPoint_data() {
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("counted");

    QTest::newRow("before the append") << "before" << false;
    QTest::newRow("a torn append") << "torn" << false;
    QTest::newRow("between two item files") << "between" << true;
    QTest::newRow("after the last item file") << "after" << true;
    QTest::newRow("a take back before the item files") << "take back" << true;
}

// The files as a kill at point left them, made from the files before and after the event;
// a start must bring them to what the event, when it counts, leaves.
void WholeSheetsTest::killAtEachPoint() {
    QFETCH(QString, point);
    QFETCH(bool, counted);
    const QTemporaryDir folder;
    Files before;
    Files after;
    {
        // The scope destroys this WholeSheets before the files are rewritten below, so the later
        // open starts from the disk with nothing carried over in memory.
        WholeSheets whole(folder.path(), items);
        QVERIFY(whole.open().opened());
        QVERIFY(whole.record({"ABC", "DDA"}).status.ok());
        // For a take back, row 3 must already be in the snapshot before, so that the mark on it is
        // the one difference between before and after.
        if (point == u"take back")
            QVERIFY(whole.record({"BCD"}).status.ok());
        before = filesOf(folder.path());
        if (point == u"take back")
            QVERIFY(whole.setTakenBack({3}, true).ok());
        else
            QVERIFY(whole.record({"BCD"}).status.ok());
        after = filesOf(folder.path());
    }
    const QString csv = QStringLiteral("答卷.csv");
    Files left = before;
    // The start of row 3 with no line end. The open must cut it from 答卷.csv and hand back its
    // answers "BC", without the number.
    if (point == u"torn")
        left[csv] += "3,B,C";
    // 答卷.csv and the first item file are from after the event, the other two from before it. The
    // open must bring those two up without counting the sheet twice in the first.
    if (point == u"between" || point == u"take back") {
        left[csv] = after[csv];
        left[QStringLiteral("第1题.ini")] = after[QStringLiteral("第1题.ini")];
    }
    if (point == u"after")
        left = after;
    putFiles(folder.path(), left);

    WholeSheets started(folder.path(), items);
    const WholeSheets::Opening opening = started.open();
    QVERIFY(opening.opened());
    // Whole files are compared, not counts alone, so a recovered folder must be identical to one
    // in which no kill happened.
    QCOMPARE(filesOf(folder.path()), counted ? after : before);
    QCOMPARE(opening.tornSheet.value_or("none"), point == u"torn" ? "BC" : "none");
    QCOMPARE(started.lastNumber(), qint64(counted ? 3 : 2));
}

// recorded says whether the pasted rows must be in 答卷.csv in the end; told says whether the open
// reports a paste at all. They part in "record gone": the rows are complete, but with the record
// removed there is nothing left to report.
void WholeSheetsTest::killAtEachPointOfAPaste_data() {
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("told");

    QTest::newRow("while its record is written") << "record torn" << false << true;
    QTest::newRow("after its record, before the append") << "record" << true << true;
    QTest::newRow("in the middle of the append") << "append torn" << true << true;
    QTest::newRow("after the append, before the record goes") << "appended" << true << true;
    QTest::newRow("after the record went, before the item files") << "record gone" << true << false;
    QTest::newRow("a record of a 答卷.csv replaced since") << "other file" << false << true;
}

// The files as a kill at point of a paste of two sheets left them: after the next open every
// sheet of it is recorded, once, in 答卷.csv and every item file, or none is, and it says which.
void WholeSheetsTest::killAtEachPointOfAPaste() {
    QFETCH(QString, point);
    QFETCH(bool, recorded);
    QFETCH(bool, told);
    const QTemporaryDir folder;
    const QString csvPath = AnswerSheetsPath(folder.path());
    const QString recordPath = PasteRecordPath(csvPath);
    Files before;
    Files after;
    {
        WholeSheets whole(folder.path(), items);
        QVERIFY(whole.open().opened());
        QVERIFY(whole.record({"ABC"}).status.ok());
        before = filesOf(folder.path());
        QVERIFY(whole.record({"BCD", "DAB"}).status.ok());
        after = filesOf(folder.path());
    }
    const QString csv = QStringLiteral("答卷.csv");
    // What the paste appended, got by cutting off the length of the file before it. This holds
    // because the append leaves the earlier bytes as they were.
    const QByteArray rows = after[csv].mid(before[csv].size());
    // Rebuilds the record the paste had on disk: the size of 答卷.csv before it, that file's last
    // 256 bytes (or the whole file if shorter), the number of sheets and the rows to append.
    const QByteArray record =
        PasteRecordContent({before[csv].size(), before[csv].right(256), 2, rows});
    Files left = before;
    // Leaves the first pasted row whole and the second begun. The rows are "2,B,C,D," and
    // "3,D,A,B,"; the first line end is at index 8, so 12 bytes are kept: row 2 with its line end,
    // then "3,D".
    if (point == u"append torn")
        left[csv] += rows.left(rows.indexOf('\n') + 4);
    if (point == u"appended" || point == u"record gone")
        left[csv] = after[csv];
    // This file has the same length as the one the record was made from, since "1,D,D,D," replaces
    // "1,A,B,C,". Size alone cannot tell them apart; the bytes at the end must.
    if (point == u"other file")
        left[csv] = AnswerSheetsHeader(items) + "1,D,D,D,\n";
    putFiles(folder.path(), left);
    // A record cut short exists just under its temporary name, at half its length, with nothing at
    // the final path. A whole record stands at the final path in the other cases, except where it
    // is already gone.
    if (point == u"record torn")
        write(TemporaryPathFor(recordPath), record.left(record.size() / 2));
    else if (point != u"record gone")
        write(recordPath, record);

    WholeSheets started(folder.path(), items);
    const WholeSheets::Opening opening = started.open();
    QVERIFY(opening.opened());
    QCOMPARE(opening.lastPaste.has_value(), told);
    if (told)
        QCOMPARE(opening.lastPaste->recorded, recorded);
    // With 答卷.csv replaced, neither snapshot describes the folder any more, so the check is that
    // the replacement kept its bytes and got none of the pasted rows.
    if (point != u"other file")
        QCOMPARE(filesOf(folder.path()), recorded ? after : before);
    else
        QCOMPARE(FileContent(csvPath), left[csv]);
    // Both names must be gone after the open, or the next one would come upon the same paste
    // again.
    QVERIFY(!QFileInfo::exists(recordPath));
    QVERIFY(!QFileInfo::exists(TemporaryPathFor(recordPath)));
}

// A paste of any size is one append and one save per item file, with its record: the writes
// and flushes of one sheet and one write more.
void WholeSheetsTest::aPasteCostsTheWritesOfOneSheet() {
    const QTemporaryDir folder;
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    // Returns the pwrite and fsync calls of one record. With 0 as the call to fail the two objects
    // merely count, and since they live inside the lambda, a count covers that one record and not
    // the ones before it.
    const auto callsOf = [&whole](const QStringList &sheets) {
        const FailNthCall<&SystemCalls::pwrite> writes(0, 0);
        const FailNthCall<&SystemCalls::fsync> flushes(0, 0);
        if (!whole.record(sheets).status.ok())
            qFatal("the sheets were not recorded");
        return std::pair{writes.calls(), flushes.calls()};
    };

    // The order is free for the costs but not for the totals at the end, which add up these
    // sheets: 1, then 2, then 1000.
    const auto one = callsOf({"ABC"});
    const auto two = callsOf({"ABC", "BCD"});
    const auto thousand = callsOf(QStringList(1000, "DCB"));
    // Compares writes and flushes together: 1000 sheets must cost exactly what 2 do, so nothing in
    // a paste may write once per sheet.
    QCOMPARE(thousand, two);
    QCOMPARE(two.first, one.first + 1);
    // The operator's figures ride in the first item file's save: not one write more.
    OperatorRun run(RunMode::Sheets, QStringLiteral("王芳"), QStringLiteral("测验"));
    whole.setRun(&run);
    // One key is counted before the sheet is recorded, so the run has figures to save, and the
    // equal cost below shows that they needed no write of their own.
    run.key();
    QCOMPARE(callsOf({"ABD"}), one);
    QCOMPARE(RunsInFile(FileContent(whole.itemPath(0))), QList<RunFigures>{run.figures()});
    QCOMPARE(run.figures().sheets, 1);
    // WholeSheets holds a bare pointer to the run. run is declared after whole and so is destroyed
    // before it; clearing the pointer keeps whole from being left with the address of a dead
    // object.
    whole.setRun(nullptr);
    // 1 + 2 + 1000 + 1 sheets. For item 1 the letters are A from "ABC" twice and "ABD" once, B
    // from "BCD", and D from the thousand "DCB", which gives "3,1,0,1000".
    QCOMPARE(whole.lastNumber(), qint64(1004));
    QCOMPARE(countsOf(folder.path()), (QStringList{"3,1,0,1000", "0,3,1001,0", "0,1000,2,2"}));
    QVERIFY(!QFileInfo::exists(PasteRecordPath(AnswerSheetsPath(folder.path()))));
}

// In slices, a paste's item files wait, and so do all after a sheet typed meanwhile; a kill
// while they wait loses nothing: the next open brings them to the rows, as at once.
void WholeSheetsTest::itemFilesBroughtInSlices() {
    // The reference folder: the same sheets in the same order with slices off, so its item files
    // are brought within the calls to record.
    const QTemporaryDir atOnce;
    {
        WholeSheets whole(atOnce.path(), items);
        QVERIFY(whole.open().opened());
        QVERIFY(whole.record({"ABC", "DDA"}).status.ok());
        QVERIFY(whole.record({"BCD"}).status.ok());
    }
    const QTemporaryDir sliced;
    {
        WholeSheets whole(sliced.path(), items);
        whole.setBringsInSlices(true);
        QVERIFY(whole.open().opened());
        const Files before = filesOf(sliced.path());
        // Two sheets make this a paste, which is what puts the item files on the waiting list;
        // 答卷.csv already has the rows when record returns.
        QVERIFY(whole.record({"ABC", "DDA"}).status.ok());
        QCOMPARE(whole.waiting(), (QList<int>{0, 1, 2}));
        // True because items 1 and 2 still wait after item 0 was brought.
        QVERIFY(whole.bringNext());
        QCOMPARE(whole.waiting(), (QList<int>{1, 2}));
        // A single sheet, but recorded while files wait, so it is not brought at once. Item 0
        // returns to the list because its file lacks the new row, and the list is in item order
        // again.
        QVERIFY(whole.record({"BCD"}).status.ok());
        QCOMPARE(whole.waiting(), (QList<int>{0, 1, 2}));
        // The third file still has its bytes from before the paste, so the open further down has
        // two events to bring to it, not one.
        QCOMPARE(filesOf(sliced.path())[QStringLiteral("第3题.ini")],
                 before[QStringLiteral("第3题.ini")]);
    }
    WholeSheets started(sliced.path(), items);
    QVERIFY(started.open().opened());
    QCOMPARE(countsOf(sliced.path()), countsOf(atOnce.path()));
    QCOMPARE(rowsOf(sliced.path()), rowsOf(atOnce.path()));
}

void WholeSheetsTest::failedAppendRecordsNothing() {
    const QTemporaryDir folder;
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    QVERIFY(whole.record({"ABC"}).status.ok());
    const Files recorded = filesOf(folder.path());

    WholeSheets::Recording recording;
    {
        // Makes the first write of the record, the append, fail as on a full disk. The scope ends
        // the failure before the retry below.
        const FailNthCall<&SystemCalls::pwrite> full(1, ENOSPC);
        recording = whole.record({"DDD"});
    }
    QCOMPARE(recording.status.code, StoreStatus::Code::NoSpace);
    QVERIFY(recording.numbers.isEmpty());
    QCOMPARE(filesOf(folder.path()), recorded);
    QCOMPARE(whole.lastNumber(), qint64(1));

    // The failed sheet used up no number: the retry becomes row 2, and no remnant of the failed
    // append lies between the rows.
    QVERIFY(whole.record({"DDD"}).status.ok());
    QCOMPARE(rowsOf(folder.path()), "1,A,B,C,\n2,D,D,D,\n");
}

void WholeSheetsTest::itemFileUnwritableForAWhile() {
    const QTemporaryDir folder;
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    QFile second(WholeSheets::ItemPath(folder.path(), 1));
    // Read-only, the second item file refuses its save while 答卷.csv and the others stay writable.
    // Recording still reports Ok, because its status tells of the append; the failure shows in
    // held.
    QVERIFY(second.setPermissions(QFileDevice::ReadOwner));

    QVERIFY(whole.record({"ABC"}).status.ok());
    QVERIFY(whole.record({"DDD"}).status.ok());
    QCOMPARE(whole.held().keys(), QList<int>{1});
    QCOMPARE(whole.held().value(1).code, StoreStatus::Code::ReadOnlyMark);
    QCOMPARE(countsOf(folder.path()), (QStringList{"1,0,0,1", "0,0,0,0", "0,0,1,1"}));
    whole.bringHeld();
    QCOMPARE(whole.held().keys(), QList<int>{1});

    QVERIFY(second.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // One save makes up for both sheets: the file goes from "0,0,0,0" to "0,1,0,1", the B of "ABC"
    // and the D of "DDD".
    whole.bringHeld();
    QVERIFY(whole.held().isEmpty());
    QCOMPARE(countsOf(folder.path()), (QStringList{"1,0,0,1", "0,1,0,1", "0,0,1,1"}));
    // With nothing held, a further call must change nothing; adding the waiting sheets a second
    // time would show here as doubled counts.
    whole.bringHeld();
    QCOMPARE(countsOf(folder.path(), 1), "0,1,0,1");
}

// An item file that is not there when the test opens (never made after a failure, or deleted)
// is made from every row, not only from the rows recorded after it.
void WholeSheetsTest::aMissingItemFileCountsEveryRow() {
    // Row 2 is taken back before the file is deleted, so the remade file has to honour the mark
    // too: item 2 gets B from "ABC" and C from "BCD", and not the D of "DDA".
    const QTemporaryDir folder;
    {
        WholeSheets whole(folder.path(), items);
        QVERIFY(whole.open().opened());
        QVERIFY(whole.record({"ABC", "DDA", "BCD"}).status.ok());
        QVERIFY(whole.setTakenBack({2}, true).ok());
    }
    const QByteArray kept = FileContent(WholeSheets::ItemPath(folder.path(), 1));
    QVERIFY(QFile::remove(WholeSheets::ItemPath(folder.path(), 1)));

    WholeSheets started(folder.path(), items);
    QVERIFY(started.open().opened());
    QCOMPARE(countsOf(folder.path()), (QStringList{"1,1,0,0", "0,1,1,0", "0,0,1,1"}));
    const QByteArray made = FileContent(WholeSheets::ItemPath(folder.path(), 1));
    // Compares from the "Sheets" section to the end of the file, so the remade file must hold the
    // same record of counted rows as the one deleted.
    QCOMPARE(made.mid(made.indexOf("[Sheets]")), kept.mid(kept.indexOf("[Sheets]")));
}

// The sheet in hand as the last window left it, in the file beside 答卷.csv and at its end;
// the next open gives it back once, or refuses a last row that only lacks its line end.
void WholeSheetsTest::aSheetInHandComesBack_data() {
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QByteArray>("inHand");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QByteArray>("rows");

    const QByteArray first = "1,A,B,C,\n";
    QTest::newRow("kept beside, nothing in 答卷.csv")
        << QByteArray() << QByteArray("2\nD-") << "D " << first;
    // Row 2 is already whole in 答卷.csv, so giving the sheet back would have it entered twice.
    QTest::newRow("recorded, the file beside not yet emptied")
        << QByteArray("2,D,,B,\n") << QByteArray("2\nD-B") << "none" << first + "2,D,,B,\n";
    // The two sources differ: the cut row still has "D" and an empty field, the file beside has
    // all three answers. The fuller one is given, and the cut row leaves 答卷.csv.
    QTest::newRow("a kill in the append, kept beside")
        << QByteArray("2,D,") << QByteArray("2\nD-B") << "D B" << first;
    QTest::newRow("a row kept by an earlier window at a signal")
        << QByteArray("2,D,") << QByteArray() << "D " << first;
    // With nothing beside to match it, the line may be someone's edit, so the file must stay
    // exactly as it is. Next to it, the same bytes with a matching file beside count as a cut
    // append.
    QTest::newRow("a last row whole but for its line end: refused")
        << QByteArray("2,D,,B,") << QByteArray() << "refused" << first + "2,D,,B,";
    QTest::newRow("the same, kept beside: a kill in the append")
        << QByteArray("2,D,,B,") << QByteArray("2\nD-B") << "D B" << first;
}

void WholeSheetsTest::aSheetInHandComesBack() {
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, inHand);
    QFETCH(QString, given);
    QFETCH(QByteArray, rows);
    const QTemporaryDir folder;
    const QString csv = AnswerSheetsPath(folder.path());
    {
        WholeSheets whole(folder.path(), items);
        QVERIFY(whole.open().opened());
        QVERIFY(whole.record({"ABC"}).status.ok());
    }
    // The old content is read before write opens the file and truncates it, since arguments are
    // evaluated before the call.
    write(csv, FileContent(csv) + tail);
    // Where inHand is empty this makes an empty file, which must mean the same as no sheet in
    // hand.
    write(InHandFile::PathFor(csv), inHand);

    WholeSheets started(folder.path(), items);
    const WholeSheets::Opening opening = started.open();
    QCOMPARE(opening.opened(), given != u"refused");
    QCOMPARE(rowsOf(folder.path()), rows);
    if (!opening.opened()) {
        QCOMPARE(opening.refusal, WholeSheets::Opening::Refusal::BadLine);
        QCOMPARE(opening.line, qsizetype(3));
        return;
    }
    QCOMPARE(opening.tornSheet.value_or("none"), given);
    if (given == u"none")
        QCOMPARE(FileContent(InHandFile::PathFor(csv)), QByteArray());
    // Recording after the recovery shows that the cut row took no number: with one row left the
    // new sheet is 2, and with row 2 recorded it is 3.
    QVERIFY(started.record({"DDB"}).status.ok());
    QCOMPARE(started.lastNumber(), qint64(rows.count('\n') + 1));
}

// A key is one byte more or less, flushed; the file beside is emptied once the sheet is
// recorded, and 答卷.csv never holds the sheet in hand.
void WholeSheetsTest::theSheetInHandIsKeptAtEveryKey() {
    const QTemporaryDir folder;
    const QString csv = AnswerSheetsPath(folder.path());
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    const QByteArray header = FileContent(csv);
    // The steps play typing and deleting: D, a 未作答 after it, that one removed, B, then nothing. "D
    // " must be kept as "D-", or a skipped item at the end would be lost; the leading 1 is the
    // number the sheet would get.
    for (const auto &[answers, kept] :
         {std::pair{"D", "1\nD"}, {"D ", "1\nD-"}, {"D", "1\nD"}, {"DB", "1\nDB"}, {"", ""}}) {
        QVERIFY(whole.holdInHand(QString::fromLatin1(answers)).ok());
        QCOMPARE(FileContent(InHandFile::PathFor(csv)), QByteArray(kept));
        QCOMPARE(FileContent(csv), header);
    }
    QVERIFY(whole.holdInHand("AB").ok());
    QVERIFY(whole.record({"ABC"}).status.ok());
    // Recording is followed by a call with no answers, which leaves the file beside empty, so a
    // later open has no sheet to give back.
    QVERIFY(whole.holdInHand("").ok());
    QCOMPARE(FileContent(InHandFile::PathFor(csv)), QByteArray());
}

// A spreadsheet's save: quoted fields, CR LF, no byte-order mark, a teacher's own columns.
// A recorded sheet follows its columns and line end; a take back changes its 状态 field alone.
void WholeSheetsTest::aSpreadsheetsFileIsKeptByteForByte() {
    const QTemporaryDir folder;
    // 序号 is not the first column here and 姓名 comes after 状态, so code that goes by fixed positions
    // would fail. The name holds doubled quotes and a comma, which must be read as one field with
    // single quotes.
    const QByteArray saved = QStringLiteral("\"学号\",\"序号\",\"第1题\",\"第2题\",\"第3题\","
                                            "\"状态\",\"姓名\"\r\n"
                                            "\"2026001\",\"1\",\"A\",\"B\",\"\",\"\","
                                            "\"王\"\"小\"\"明, 二班\"\r\n")
                                 .toUtf8();
    write(AnswerSheetsPath(folder.path()), saved);
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    QCOMPARE(whole.rows(),
             (QList<SheetRow>{{1, "AB ", false, "2026001", QStringLiteral("王\"小\"明, 二班")}}));
    QCOMPARE(countsOf(folder.path()), (QStringList{"1,0,0,0", "0,1,0,0", "0,0,0,0"}));

    QVERIFY(whole.record({"DDC"}).status.ok());
    // In the file's order: 学号 empty, number 2, D, D, C, then 状态 and 姓名 empty, ended by CR LF. The
    // new row is written without quotes though the old one has them.
    QCOMPARE(FileContent(AnswerSheetsPath(folder.path())), saved + ",2,D,D,C,,\r\n");
    QVERIFY(whole.setTakenBack({1}, true).ok());
    // replace changes the array it is called on, so a copy of saved is edited. The pattern reaches
    // as far as the 王 of the name because the third item's field is an empty pair of quotes as
    // well.
    QCOMPARE(FileContent(AnswerSheetsPath(folder.path())),
             QByteArray(saved).replace(",\"\",\"王", QStringLiteral(",已撤销,\"王").toUtf8()) +
                 ",2,D,D,C,,\r\n");
    QCOMPARE(countsOf(folder.path()), (QStringList{"0,0,0,1", "0,0,0,1", "0,0,1,0"}));
    // Put back, the field is empty: the spreadsheet's quotes around nothing are not kept.
    QVERIFY(whole.setTakenBack({1}, false).ok());
    QCOMPARE(FileContent(AnswerSheetsPath(folder.path())),
             QByteArray(saved).replace(",\"\",\"王", QStringLiteral(",,\"王").toUtf8()) +
                 ",2,D,D,C,,\r\n");
}

void WholeSheetsTest::sheetsOfStudentsFillTheirColumns_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const auto utf8 = [](const char16_t *text) { return QString::fromUtf16(text).toUtf8(); };
    // The UTF-8 byte-order mark, expected at the head of the file the program makes itself. The
    // two files that come without one must not gain it.
    const QByteArray mark = "\xEF\xBB\xBF";
    QTest::newRow("a file this program made: both columns after 序号")
        << QByteArray()
        << mark + utf8(u"序号,学号,姓名,第1题,第2题,第3题,状态\n"
                       u"1,2023001,\"王, 小明\",A,B,C,\n2,,,D,D,C,\n");
    // The existing row gets an empty 姓名 field right after its number and keeps its quotes
    // elsewhere. It holds number 1, so the new sheets become 2 and 3.
    QTest::newRow("a spreadsheet's with 学号 of its own: 姓名 added, its bytes kept")
        << utf8(u"\"学号\",\"序号\",\"第1题\",\"第2题\",\"第3题\",\"状态\"\r\n"
                u"\"2026001\",\"1\",\"A\",\"\",\"\",\"\"\r\n")
        << utf8(u"\"学号\",\"序号\",姓名,\"第1题\",\"第2题\",\"第3题\",\"状态\"\r\n"
                u"\"2026001\",\"1\",,\"A\",\"\",\"\",\"\"\r\n"
                u"2023001,2,\"王, 小明\",A,B,C,\r\n,3,,D,D,C,\r\n");
    QTest::newRow("a file with both: written in its order")
        << utf8(u"姓名,序号,第1题,第2题,第3题,状态,学号\n")
        << utf8(u"姓名,序号,第1题,第2题,第3题,状态,学号\n"
                u"\"王, 小明\",1,A,B,C,,2023001\n,2,D,D,C,,\n");
}

// The first sheet is a student's, the second no one's: the rows hold who they are, and a file
// without the columns gets them first, in one replace that keeps its rows.
void WholeSheetsTest::sheetsOfStudentsFillTheirColumns() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QTemporaryDir folder;
    // An empty before stands for no file at all, so that open makes 答卷.csv itself, rather than for
    // a file of no bytes.
    if (!before.isEmpty())
        write(AnswerSheetsPath(folder.path()), before);
    WholeSheets whole(folder.path(), items);
    QVERIFY(whole.open().opened());
    const Student student{"2023001", QStringLiteral("王, 小明")};
    QVERIFY(whole.record({"ABC", "DDC"}, {student}).status.ok());
    QCOMPARE(FileContent(AnswerSheetsPath(folder.path())), after);
    // Counted from the end, because one of the cases starts with a row already in the file: the
    // last row but one is the student's, the last belongs to no one.
    QCOMPARE(whole.rows()[whole.rows().size() - 2].student, student.id);
    QCOMPARE(whole.rows().last().name, QString());

    // Read again, the rows are what was recorded, and a take back still finds its 状态.
    WholeSheets again(folder.path(), items);
    QVERIFY(again.open().opened());
    QCOMPARE(again.rows(), whole.rows());
    // The last row is "DDC", so the C left in item 3 is that of "ABC". This would fail if the
    // added columns had shifted the place where 状态 is looked for.
    QVERIFY(again.setTakenBack({again.lastNumber()}, true).ok());
    QVERIFY(again.rows().last().takenBack);
    QCOMPARE(countsOf(folder.path()).last(), QStringLiteral("0,0,1,0"));
}

// detail is read according to the refusal: the items of 答卷.csv, the line refused, or the sheet
// without a row. It is 0 where the refusal has no such figure.
void WholeSheetsTest::refuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<WholeSheets::Opening::Refusal>("refusal");
    QTest::addColumn<int>("detail");

    using Refusal = WholeSheets::Opening::Refusal;
    QTest::newRow("another number of items") << "答卷.csv" << AnswerSheetsHeader(2) + "1,A,B,\n"
                                             << Refusal::ItemsDiffer << 2;
    QTest::newRow("a line that is not a row")
        << "答卷.csv" << AnswerSheetsHeader(3) + "1,A,B,C,\n1,A,B,C,\n"
        << Refusal::BadLine << 3;
    QTest::newRow("a shared item file")
        << "第2题.ini"
        << QByteArray("[Statistics]\nA=1\n[Shared]\nService=zelvora\nTally=t\n"
                      "Client=6f1c1b9e-0000-4000-8000-000000000001\n")
        << Refusal::Shared << 0;
    QTest::newRow("an item file with a count past the largest")
        << "第2题.ini" << QByteArray("[Statistics]\nA=ZIK0ZK\n") << Refusal::Unreadable << 0;
    QTest::newRow("an item file with a count that is no numeral")
        << "第2题.ini" << QByteArray("[Statistics]\nB=1.5\n") << Refusal::Unreadable << 0;
    QTest::newRow("an item file with a stack open")
        << "第1题.ini" << QByteArray("[Statistics]\nA=2\n[Stack]\nSize=5\nDone=2\nLetters=AA\n")
        << Refusal::StackOpen << 0;
    QTest::newRow("a class list with a repeated 学号")
        << "名单.csv" << QStringLiteral("学号,姓名\n1,张三\n1,李四\n").toUtf8()
        << Refusal::ClassList << 3;
    // No 答卷.csv is written here, so there is no row at all, while the item file claims to have
    // counted up to sheet 2.
    QTest::newRow("an item file that counts sheets 答卷.csv lacks")
        << "第3题.ini" << QByteArray("[Statistics]\nA=2\n[Sheets]\nLast=2\n")
        << Refusal::SheetMissing << 2;
}

void WholeSheetsTest::refuses() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(WholeSheets::Opening::Refusal, refusal);
    QFETCH(int, detail);
    const QTemporaryDir folder;
    write(folder.filePath(name), content);
    // Taken before the open and compared at the end, so that a refusal which had already made
    // 答卷.csv or an item file would be noticed.
    const QStringList entries = QDir(folder.path()).entryList(QDir::Files);

    WholeSheets whole(folder.path(), items);
    const WholeSheets::Opening opening = whole.open();
    QCOMPARE(opening.refusal, refusal);
    QCOMPARE(opening.path, folder.filePath(name));
    switch (refusal) {
    case WholeSheets::Opening::Refusal::BadLine:
    case WholeSheets::Opening::Refusal::ClassList:
        QCOMPARE(int(opening.line), detail);
        break;
    case WholeSheets::Opening::Refusal::SheetMissing:
        QCOMPARE(int(opening.missing.sheet), detail);
        break;
    // Also checks that items stays at its initial 0 for the refusals that have nothing to do with
    // the number of items.
    default:
        QCOMPARE(opening.items, detail);
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), entries);
    QCOMPARE(FileContent(folder.filePath(name)), content);
}

// Runs the tests with a core application and no GUI, so no display is needed. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(WholeSheetsTest)
#include "whole_sheets_test.moc"
