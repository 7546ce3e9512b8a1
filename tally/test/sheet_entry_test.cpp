/*
 * Drives SheetEntry key by key over real files in a temporary folder, with a fake view in place of
 * the window, and checks both what reached the disk and what the view was told. Keyed supplies an
 * opened folder of six items with an entry already started, press() turns a string into keys, and
 * rowsOf() and countsOf() read 答卷.csv and the item files back, so a recording or a take back has
 * to show in both. Tests that need a class list or a torn sheet build their own entry. Each data
 * row gets a new folder, so nothing carries over between rows.
 */
#include "test/sheet_entry.h"

#include "count_text.h"
#include "profile_format.h"
#include "temporary_tally.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One more than a group of five: a sheet gives the fifth-item cue before its last item, and a full
// sheet that could not be recorded shows the gap in its line.
constexpr int items = 6;

// Keeps what the entry reports. The line holds just the latest state, while the lists grow in call
// order, so a test can compare the last entry or the whole sequence.
class FakeView : public SheetEntryView {
public:
    void showSheet(const SheetInHand &sheet, qint64 number, const QString &whose) override {
        line = SheetInHandLine(number, sheet, whose);
    }
    void say(const QString &notice) override { notices << notice; }
    void cue(SheetCue cue) override { cues << cue; }
    void sheetsNotWritten(const StoreStatus &status) override { notWritten << status.code; }
    void sheetInHandNotKept(const StoreStatus &status) override { notKept << status.code; }
    void sheetsReread(const WholeSheets::Opening &reread) override { rereads << reread.refusal; }
    void itemsSaved(const QMap<int, StoreStatus> &held) override { heldItems = held.keys(); }
    void keysChanged() override { ++keyChanges; }
    void keysNotSet(const StoreStatus &status) override { keysRefused << status.code; }

    QString line;
    int keyChanges = 0;
    QList<StoreStatus::Code> keysRefused;
    QStringList notices;
    QList<SheetCue> cues;
    QList<StoreStatus::Code> notWritten;
    QList<int> heldItems;
    QList<WholeSheets::Opening::Refusal> rereads;
    QList<StoreStatus::Code> notKept;
};

// Each item file's counts of A to D, as "ABCD" digits, items joined by "|".
QString countsOf(const QString &folder) {
    // A count missing from the file reads as 0, so an item file with no count yet and one taken
    // back to zero look alike. One sheet ABCDAB gives 1000|0100|0010|0001|1000|0100.
    QStringList counts;
    for (int item = 0; item < items; ++item) {
        const QByteArray content = FileContent(WholeSheets::ItemPath(folder, item));
        QString digits;
        for (const char *letter : {"A", "B", "C", "D"}) {
            const QByteArray text = profile::findValue(content, "Statistics", letter).value_or("0");
            digits += QString::number(ParseCountText(QString::fromLatin1(text)).value);
        }
        counts << digits;
    }
    return counts.join(u'|');
}

// The rows after the header, cut by the length of the header the program itself writes. A header
// saved with CR LF is one byte longer, so the spreadsheet test cuts for itself.
QByteArray rowsOf(const QString &folder) {
    return FileContent(AnswerSheetsPath(folder)).mid(AnswerSheetsHeader(items).size());
}

// Keys written as characters: letters and digits are typed, " " is Space, "<" Backspace, "\n"
// Enter, "!" Esc, "z" Ctrl+Z, "y" Ctrl+Y, "#" the key of 缺考; anything else is typed too (a key
// the mode drops).
void press(SheetEntry &entry, const QString &keys) {
    for (const QChar key : keys) {
        switch (key.unicode()) {
        case u' ':
            entry.key(SheetKey::Blank);
            break;
        case u'<':
            entry.key(SheetKey::StepBack);
            break;
        case u'\n':
            entry.key(SheetKey::RecordEarly);
            break;
        case u'!':
            entry.key(SheetKey::GiveUp);
            break;
        case u'z':
            entry.key(SheetKey::TakeBack);
            break;
        case u'y':
            entry.key(SheetKey::PutBack);
            break;
        case u'#':
            entry.key(SheetKey::Absent);
            break;
        default:
            entry.typed(key);
        }
    }
}

// The order of the members matters: sheets takes the folder's path and entry holds references to
// sheets and view, so each must be built before what uses it. Destruction runs the other way, and
// the folder is removed last.
struct Keyed {
    QTemporaryDir folder;
    WholeSheets sheets{folder.path(), items};
    FakeView view;
    SheetEntry entry{sheets, view};

    Keyed() {
        // A failed QVERIFY would only return from the constructor and let the test go on with a
        // folder that is not open; qFatal ends the program.
        if (!sheets.open().opened())
            qFatal("cannot open the test's folder");
        entry.start(std::nullopt);
    }
};

} // namespace

class SheetEntryTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void pastes_data();
    void pastes();
    void cues();
    void aFailedAppendKeepsTheSheetInHand();
    void aTornSheetComesBackInHand();
    void aSpreadsheetsSaveIsReadAgain_data();
    void aSpreadsheetsSaveIsReadAgain();
    void numbers_data();
    void numbers();
    void keysAreOneEventOfTheRun();
    void sheetsGoToTheClassList_data();
    void sheetsGoToTheClassList();
    void aKeyThatCannotBeSavedChangesNoKey();
};

void SheetEntryTest::sheetsGoToTheClassList_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("notice");

    const QString zhang = QStringLiteral("张三（2023001）");
    const QString li = QStringLiteral("李四（2023002）");
    const QString wang = QStringLiteral("王五（2023003）");
    // students holds the 学号 of each row in order, taken back rows included; line holds just the
    // student part of the view's line, not the whole of it.
    QTest::newRow("before the first sheet") << ""
                                            << "" << QStringList() << zhang << "";
    QTest::newRow("a sheet goes to the first student") << "ABCDAB"
                                                       << "" << QStringList{"2023001"} << li << "";
    QTest::newRow("absent moves to the next")
        << "#ABCDAB"
        << "" << QStringList{"2023002"} << wang << QStringLiteral("张三（2023001）缺考");
    // The second row keeps 2023002 although it is taken back, but 李四 has no sheet that stands any
    // more, so the next sheet is 李四's again rather than 王五's.
    QTest::newRow("a take back gives the student back")
        << "ABCDABDDDDDDz"
        << "" << QStringList{"2023001", "2023002"} << li << QStringLiteral("已撤销第 2 张");
    QTest::newRow("taking back an absence")
        << "#z"
        << "" << QStringList() << zhang << QStringLiteral("已撤销张三（2023001）缺考");
    QTest::newRow("putting it back")
        << "#zy"
        << "" << QStringList() << li << QStringLiteral("已恢复张三（2023001）缺考");
    // Nothing is marked: the two answers stay unrecorded and the sheet in hand still belongs to
    // 张三.
    QTest::newRow("absent with a sheet in hand is refused")
        << "AB#"
        << "" << QStringList() << zhang << QStringLiteral("手上有答卷：先记录或放弃它，再标记缺考");
    // Four sheets for three students: the fourth is recorded all the same, with an empty student.
    QTest::newRow("sheets past the list belong to no one")
        << "ABCDABABCDABABCDABABCDAB"
        << "" << QStringList{"2023001", "2023002", "2023003", ""}
        << QStringLiteral("超出名单，不记姓名") << "";
    QTest::newRow("absent at the list's end")
        << "###"
        << "" << QStringList() << QStringLiteral("超出名单，不记姓名")
        << QStringLiteral("王五（2023003）缺考");
    // 张三 is absent, so the three pasted sheets go to 李四, 王五 and no one, and the notice counts the
    // one past the list.
    QTest::newRow("a paste goes to the students in turn, past the absent")
        << "#"
        << "ABCDAB\nABCDAB\nABCDAB" << QStringList{"2023002", "2023003", ""}
        << QStringLiteral("超出名单，不记姓名")
        << QStringLiteral("粘贴：录入 3 张答卷，其中 1 张超出名单，不记姓名");
}

// A class list of three: each recorded sheet's row holds the next student who has no sheet
// that stands and is not absent; the line shows whose the sheet in hand is.
void SheetEntryTest::sheetsGoToTheClassList() {
    QFETCH(QString, keys);
    QFETCH(QString, paste);
    QFETCH(QStringList, students);
    QFETCH(QString, line);
    QFETCH(QString, notice);
    QTemporaryDir folder;
    QFile list(ClassListPath(folder.path()));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Written before the folder is opened, so the entry has the list from its start and
    // importClassList is not called here.
    list.write(QStringLiteral("学号,姓名\n2023001,张三\n2023002,李四\n2023003,王五\n").toUtf8());
    list.close();
    WholeSheets sheets(folder.path(), items);
    QVERIFY(sheets.open().opened());
    FakeView view;
    SheetEntry entry(sheets, view);
    entry.start(std::nullopt);

    press(entry, keys);
    if (!paste.isEmpty())
        entry.paste(paste);
    QStringList recorded;
    for (const SheetRow &row : sheets.rows())
        recorded << row.student;
    QCOMPARE(recorded, students);
    // The separators on both sides make the match cover the whole student part, so a longer text
    // that merely contains the name fails.
    QVERIFY2(view.line.contains(QStringLiteral(" · %1 · ").arg(line)), qPrintable(view.line));
    // With no notices the index is -1, for which value() returns an empty string; an expected ""
    // therefore means that nothing was said, where last() would fail on the empty list.
    QCOMPARE(view.notices.value(view.notices.size() - 1), notice);
}

void SheetEntryTest::keys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("dropped");

    const QString none = "0000|0000|0000|0000|0000|0000";
    // Without a class list a row is the sheet's number, its six answers and a last field, empty
    // while the sheet stands and 已撤销 once it is taken back. The sixth letter records without
    // Enter, so the line is already at sheet 2.
    QTest::newRow("a full sheet") << "ABCDAB" << QByteArray("1,A,B,C,D,A,B,\n")
                                  << "1000|0100|0010|0001|1000|0100"
                                  << "第 2 张 · 第 1 / 6 题："
                                  << "" << 0;
    QTest::newRow("digits and lower case")
        << "1b3dab" << QByteArray("1,A,B,C,D,A,B,\n") << "1000|0100|0010|0001|1000|0100"
        << "第 2 张 · 第 1 / 6 题："
        << "" << 0;
    // A blank takes up an item without counting for a letter: items 2 and 6 stay at 0000, and the
    // second blank, being the sixth answer, records the sheet.
    QTest::newRow("Space is 未作答")
        << "A BCD " << QByteArray("1,A,,B,C,D,,\n") << "1000|0000|0100|0010|0001|0000"
        << "第 2 张 · 第 1 / 6 题："
        << "" << 0;
    QTest::newRow("未作答 in the line")
        << "ABCD " << QByteArray() << none << "第 1 张 · 第 6 / 6 题：ABCD-"
        << "" << 0;
    QTest::newRow("Backspace at item 1") << "<" << QByteArray() << none << "第 1 张 · 第 1 / 6 题："
                                         << "" << 1;
    // In hand after each key: A, AB, A, AC, A, nothing, D. One answer is left, so item 2 is next,
    // and no Backspace is dropped because none comes at item 1.
    QTest::newRow("Backspace later")
        << "AB<C<<D" << QByteArray() << none << "第 1 张 · 第 2 / 6 题：D"
        << "" << 0;
    // The four items not reached are written as empty fields and add nothing to their counts.
    QTest::newRow("Enter early") << "AB\n"
                                 << QByteArray("1,A,B,,,,,\n") << "1000|0100|0000|0000|0000|0000"
                                 << "第 2 张 · 第 1 / 6 题："
                                 << "" << 0;
    QTest::newRow("Enter with nothing in hand") << "\n"
                                                << QByteArray() << none << "第 1 张 · 第 1 / 6 题："
                                                << "" << 1;
    QTest::newRow("Esc") << "ABCDAB"
                            "ABC!"
                         << QByteArray("1,A,B,C,D,A,B,\n") << "1000|0100|0010|0001|1000|0100"
                         << "第 2 张 · 第 1 / 6 题："
                         << "已放弃第 2 张的 3 个答案" << 0;
    // E, x and 5 are each dropped without moving on, so B still answers item 2.
    QTest::newRow("a dropped key") << "AEx5B" << QByteArray() << none << "第 1 张 · 第 3 / 6 题：AB"
                                   << "" << 3;
    // With answers in hand, Ctrl+Z gives those up and leaves the recorded sheet standing; it takes
    // a second Ctrl+Z to reach sheet 1.
    QTest::newRow("Ctrl+Z with a sheet in hand")
        << "ABCDAB"
           "AB"
           "z"
        << QByteArray("1,A,B,C,D,A,B,\n") << "1000|0100|0010|0001|1000|0100"
        << "第 2 张 · 第 1 / 6 题："
        << "已放弃第 2 张的 2 个答案" << 0;
    // The row stays in the file, marked, and its number is not used again: the next sheet is 3.
    // Only the counts lose its answers.
    QTest::newRow("Ctrl+Z takes back the last sheet")
        << "ABCDAB"
           "DDDDDD"
           "z"
        << QStringLiteral("1,A,B,C,D,A,B,\n2,D,D,D,D,D,D,已撤销\n").toUtf8()
        << "1000|0100|0010|0001|1000|0100"
        << "第 3 张 · 第 1 / 6 题："
        << "已撤销第 2 张" << 0;
    QTest::newRow("Ctrl+Z twice")
        << "ABCDAB"
           "DDDDDD"
           "zz"
        << QStringLiteral("1,A,B,C,D,A,B,已撤销\n2,D,D,D,D,D,D,已撤销\n").toUtf8() << none
        << "第 3 张 · 第 1 / 6 题："
        << "已撤销第 1 张" << 0;
    QTest::newRow("Ctrl+Z with nothing to take back")
        << "z" << QByteArray() << none << "第 1 张 · 第 1 / 6 题："
        << "没有可撤销的答卷" << 1;
    QTest::newRow("Ctrl+Y") << "ABCDAB"
                               "zy"
                            << QByteArray("1,A,B,C,D,A,B,\n") << "1000|0100|0010|0001|1000|0100"
                            << "第 2 张 · 第 1 / 6 题："
                            << "已恢复第 1 张" << 0;
    // Recording sheet 2 forgets that sheet 1 was taken back, so Ctrl+Y finds nothing to put back
    // and counts as a dropped key.
    QTest::newRow("Ctrl+Y after a new sheet")
        << "ABCDAB"
           "z"
           "DDDDDD"
           "y"
        << QStringLiteral("1,A,B,C,D,A,B,已撤销\n2,D,D,D,D,D,D,\n").toUtf8()
        << "0001|0001|0001|0001|0001|0001"
        << "第 3 张 · 第 1 / 6 题："
        << "没有可恢复的答卷" << 1;
}

void SheetEntryTest::keys() {
    QFETCH(QString, keys);
    QFETCH(QByteArray, rows);
    QFETCH(QString, counts);
    QFETCH(QString, line);
    QFETCH(QString, notice);
    QFETCH(int, dropped);
    Keyed keyed;

    press(keyed.entry, keys);
    QCOMPARE(rowsOf(keyed.folder.path()), rows);
    QCOMPARE(countsOf(keyed.folder.path()), counts);
    QCOMPARE(keyed.view.line, line);
    QCOMPARE(keyed.view.notices.value(keyed.view.notices.size() - 1), notice);
    QCOMPARE(keyed.view.cues.count(SheetCue::Dropped), dropped);
}

void SheetEntryTest::pastes_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("notice");

    // Tabs part the cells and an empty cell is 未作答. In the second row E is the one other character
    // counted in the notice; "-" is a blank like the empty cells and is not counted.
    QTest::newRow("rows of a spreadsheet") << ""
                                           << "A\tB\tC\tD\tA\tB\r\nD\t\tE\t-\t\t\r\n"
                                           << QByteArray("1,A,B,C,D,A,B,\n2,D,,,,,,\n")
                                           << "粘贴：录入 2 张答卷；另有 1 个其他字符按未作答计";
    // AB is recorded as sheet 1, filled up with blanks, and the paste follows as 2 and 3; the
    // notice counts the pasted sheets alone.
    QTest::newRow("the sheet in hand goes first") << "AB"
                                                  << "CCCCCC\nDD\n\n"
                                                  << QByteArray("1,A,B,,,,,\n2,C,C,C,C,C,C,\n"
                                                                "3,D,D,,,,,\n")
                                                  << "粘贴：录入 2 张答卷";
    // The second line has seven answers for six items. Neither the good first line nor the AB in
    // hand is recorded, so the operator can correct the text and paste again.
    QTest::newRow("a long line refuses the whole paste")
        << "AB"
        << "AAAAAA\nAAAAAAA\n"
        << QByteArray() << "粘贴未录入：第 2 行多于 6 题";
    QTest::newRow("nothing but blank lines") << ""
                                             << "\n\r\n"
                                             << QByteArray() << "粘贴的内容里没有答卷";
}

void SheetEntryTest::pastes() {
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(QByteArray, rows);
    QFETCH(QString, notice);
    Keyed keyed;
    press(keyed.entry, keys);

    keyed.entry.paste(pasted);
    QCOMPARE(rowsOf(keyed.folder.path()), rows);
    QCOMPARE(keyed.view.notices.value(keyed.view.notices.size() - 1), notice);
    // A paste is taken back whole, so two take backs are enough to empty the counts, even where a
    // sheet in hand was recorded ahead of the paste.
    if (!rows.isEmpty()) {
        keyed.entry.key(SheetKey::TakeBack);
        QCOMPARE(keyed.view.notices.last().startsWith(QStringLiteral("已撤销第 ")), true);
        keyed.entry.key(SheetKey::TakeBack);
        QCOMPARE(countsOf(keyed.folder.path()), "0000|0000|0000|0000|0000|0000");
    }
}

void SheetEntryTest::cues() {
    Keyed keyed;
    // One cue for each key: the fifth item's replaces the plain one, and the sixth key gives
    // Recorded with no Item before it. E then arrives on an empty sheet and is dropped.
    press(keyed.entry, "ABCDAB"
                       "E");
    using C = SheetCue;
    QCOMPARE(keyed.view.cues, (QList<SheetCue>{C::Item, C::Item, C::Item, C::Item, C::FifthItem,
                                               C::Recorded, C::Dropped}));
}

void SheetEntryTest::aFailedAppendKeepsTheSheetInHand() {
    Keyed keyed;
    QFile csv(AnswerSheetsPath(keyed.folder.path()));
    QVERIFY(csv.setPermissions(QFileDevice::ReadOwner));

    press(keyed.entry, "ABCDAB");
    QCOMPARE(keyed.view.notWritten, QList<StoreStatus::Code>{StoreStatus::Code::ReadOnlyMark});
    // Item 7 of 6 is how a full sheet that waits to be recorded shows: the line prints the number
    // of answers plus one.
    QCOMPARE(keyed.view.line, "第 1 张 · 第 7 / 6 题：ABCDA B");
    // A full sheet takes no more letters, so the answers that wait cannot change by a stray key.
    press(keyed.entry, "C");
    QCOMPARE(keyed.view.cues.last(), SheetCue::Dropped);

    QVERIFY(csv.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Enter tries the append again once the file can be written, with the same answers and the
    // same number.
    press(keyed.entry, "\n");
    QCOMPARE(rowsOf(keyed.folder.path()), "1,A,B,C,D,A,B,\n");
    QCOMPARE(keyed.view.line, "第 2 张 · 第 1 / 6 题：");
}

void SheetEntryTest::aTornSheetComesBackInHand() {
    Keyed keyed;
    FakeView view;
    // A second entry over the folder that Keyed opened, since Keyed has already started its own
    // without a torn sheet.
    SheetEntry entry(keyed.sheets, view);

    // Four answers, the third a blank, so the sheet goes on at item 5 and two more letters record
    // it.
    entry.start(QString("AB D"));
    QCOMPARE(view.line, "第 1 张 · 第 5 / 6 题：AB-D");
    QCOMPARE(view.notices, QStringList{"上次未记完的第 1 张已放回：4 题，其中未作答 1 题"});
    press(entry, "AA");
    QCOMPARE(rowsOf(keyed.folder.path()), "1,A,B,,D,A,A,\n");
}

// A spreadsheet saves 答卷.csv (a new file renamed into place, CR LF) while the window is open:
// the next sheet writes nothing and reads it again, and the sheet in hand waits for Enter.
void SheetEntryTest::aSpreadsheetsSaveIsReadAgain_data() {
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<WholeSheets::Opening::Refusal>("reread");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("counts");

    // The program's header with its final LF replaced by CR LF, as the spreadsheet would save it.
    const QByteArray header = AnswerSheetsHeader(items).chopped(1) + "\r\n";
    using Refusal = WholeSheets::Opening::Refusal;
    // Sheet 3 is C throughout and its row ends in CR LF like the saved ones. Item 2 then has one B
    // from each of sheets 1 and 2 and the C of sheet 3: 0210.
    QTest::newRow("a sheet added by hand counts, and the next follows it")
        << header + "1,A,B,C,D,A,B,\r\n2,B,B,B,B,B,B,\r\n"
        << Refusal::None << QByteArray("1,A,B,C,D,A,B,\r\n2,B,B,B,B,B,B,\r\n3,C,C,C,C,C,C,\r\n")
        << "1110|0210|0120|0111|1110|0210";
    // The counts stay those of the one sheet recorded before the save, and even Enter leaves the
    // file as it was saved.
    QTest::newRow("a save that is no 答卷 refuses, and nothing is written")
        << header + "1;A;B;C;D;A;B\r\n"
        << Refusal::BadLine << QByteArray("1;A;B;C;D;A;B\r\n") << "1000|0100|0010|0001|1000|0100";
}

void SheetEntryTest::aSpreadsheetsSaveIsReadAgain() {
    QFETCH(QByteArray, saved);
    QFETCH(WholeSheets::Opening::Refusal, reread);
    QFETCH(QByteArray, rows);
    QFETCH(QString, counts);
    Keyed keyed;
    const QString csv = AnswerSheetsPath(keyed.folder.path());
    press(keyed.entry, "ABCDAB");
    QFile saving(csv + ".new");
    QVERIFY(saving.open(QIODevice::WriteOnly) && saving.write(saved) == saved.size());
    saving.close();
    // QFile::rename does not replace an existing file, so the old one has to be removed first.
    QVERIFY(QFile::remove(csv) && QFile::rename(csv + ".new", csv));

    press(keyed.entry, "CCCCCC");
    QCOMPARE(keyed.view.rereads, QList<WholeSheets::Opening::Refusal>{reread});
    QCOMPARE(FileContent(csv), saved);
    // The reading that succeeds finds two sheets, so the waiting one becomes number 3; the refused
    // one leaves it at 2.
    QCOMPARE(keyed.view.line, QStringLiteral("第 %1 张 · 第 7 / 6 题：CCCCC C")
                                  .arg(reread == WholeSheets::Opening::Refusal::None ? 3 : 2));
    press(keyed.entry, "\n");
    // The saved header ends in CR LF.
    QCOMPARE(FileContent(csv).mid(AnswerSheetsHeader(items).size() + 1), rows);
    QCOMPARE(countsOf(keyed.folder.path()), counts);
}

void SheetEntryTest::numbers_data() {
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::addColumn<QString>("text");

    QTest::newRow("one") << QList<qint64>{12} << "第 12 张";
    // A run is shown by its first and last number, with how many sheets it holds.
    QTest::newRow("a run") << QList<qint64>{3, 4, 5} << "第 3–5 张（共 3 张）";
}

void SheetEntryTest::numbers() {
    QFETCH(QList<qint64>, numbers);
    QFETCH(QString, text);
    QCOMPARE(SheetNumbersText(numbers), text);
}

// The keys set in one event: Ctrl+Z takes back the last event, a sheet or the keys, and Ctrl+Y
// puts it back; the sheet in hand stays through a change of keys.
void SheetEntryTest::keysAreOneEventOfTheRun() {
    Keyed keyed;
    press(keyed.entry, "ABCDAB");
    // Four keys for six items: the rest are set to none, shown as "-" in the notice.
    keyed.entry.setKeys({"A", "BC", "", "D"});
    QCOMPARE(keyed.sheets.keys(), (QStringList{"A", "BC", "", "D", "", ""}));
    QCOMPARE(keyed.view.notices.last(), QStringLiteral("已设置正确答案：A,BC,-,D,-,-"));
    QCOMPARE(keyed.view.keyChanges, 1);
    press(keyed.entry, "CC");
    // The same keys again make no event; otherwise the take backs below would need one step more.
    keyed.entry.setKeys({"A", "BC", "", "D"});
    QCOMPARE(keyed.view.notices.last(), QStringLiteral("正确答案没有变化"));
    keyed.entry.setKeys({"", "", "", "", "", "A"});
    QCOMPARE(keyed.sheets.keys(), (QStringList{"", "", "", "", "", "A"}));
    QCOMPARE(keyed.view.line, "第 2 张 · 第 3 / 6 题：CC");

    // Esc gives up CC first, as Ctrl+Z would otherwise spend itself on the sheet in hand and not
    // reach the keys.
    press(keyed.entry, "!z");
    QCOMPARE(keyed.sheets.keys(), (QStringList{"A", "BC", "", "D", "", ""}));
    QCOMPARE(keyed.view.notices.last(), QStringLiteral("已撤销设置正确答案"));
    press(keyed.entry, "z");
    QCOMPARE(keyed.sheets.keys(), QStringList(items, QString()));
    press(keyed.entry, "z");
    QCOMPARE(rowsOf(keyed.folder.path()), QStringLiteral("1,A,B,C,D,A,B,已撤销\n").toUtf8());
    // Put back in the order they first happened: the sheet, then the first keys. The second change
    // of keys stays taken back.
    press(keyed.entry, "yy");
    QCOMPARE(keyed.sheets.keys(), (QStringList{"A", "BC", "", "D", "", ""}));
    QCOMPARE(keyed.view.notices.last(), QStringLiteral("已恢复设置正确答案"));
    // Two changes set, two taken back and one put back; the unchanged keys and the sheet's own
    // moves do not count.
    QCOMPARE(keyed.view.keyChanges, 5);
}

void SheetEntryTest::aKeyThatCannotBeSavedChangesNoKey() {
    Keyed keyed;
    keyed.entry.setKeys({"A", "B"});
    // Item index 2 is the third key, so the first two files could still take theirs: keys A and B
    // afterwards show that a failure at one item leaves none of them changed.
    QFile third(WholeSheets::ItemPath(keyed.folder.path(), 2));
    QVERIFY(third.setPermissions(QFileDevice::ReadOwner));
    keyed.entry.setKeys({"C", "C", "C"});
    QCOMPARE(keyed.sheets.keys(), (QStringList{"A", "B", "", "", "", ""}));
    QCOMPARE(keyed.view.keysRefused, QList<StoreStatus::Code>{StoreStatus::Code::ReadOnlyMark});
    QCOMPARE(keyed.view.cues.last(), SheetCue::Dropped);
    QVERIFY(third.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // This takes back the first setting, which shows that the refused one left no event behind.
    press(keyed.entry, "z");
    QCOMPARE(keyed.sheets.keys(), QStringList(items, QString()));
}

QTEST_GUILESS_MAIN(SheetEntryTest)
#include "sheet_entry_test.moc"
