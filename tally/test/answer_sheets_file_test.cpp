/*
 * Runs AnswerSheetsFile on real files in temporary folders, to check that a write is refused once
 * another program has touched the file, and that the size limit holds to the byte. Each case
 * writes a fixture, reads it, may let a neighbour change it, then writes and compares the bytes on
 * disk. A last check works out that the limit has room for the largest test.
 */
#include "test/answer_sheets_file.h"

#include "temporary_tally.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QByteArray header = AnswerSheetsHeader(2);
// Two items make four fields: the number, two answers and an empty status, hence the comma at the
// end.
const QByteArray first = "1,A,B,\n";

// Stops the whole run when the fixture cannot be written, so that no later check fails for the
// wrong reason.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        qFatal("cannot write the fixture");
}

// What another program does to the file between the window's read and its write.
using Neighbour = std::function<void(const QString &path)>;

} // namespace

// Lets a data column hold a std::function; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Neighbour)

class AnswerSheetsFileTest : public QObject {
    Q_OBJECT

private slots:
    void neighbours_data();
    void neighbours();
    void sizeLimit_data();
    void sizeLimit();
    void theLimitHoldsTheLargestTest();
};

void AnswerSheetsFileTest::neighbours_data() {
    QTest::addColumn<Neighbour>("neighbour");
    QTest::addColumn<bool>("rewrite");
    QTest::addColumn<StoreStatus::Code>("code");

    const Neighbour none = [](const QString &) {};
    // A spreadsheet's save: a new file, CR LF, renamed into place.
    const Neighbour spreadsheet = [](const QString &path) {
        // chopped(1) takes off the LF so that CR LF can follow. The sheet is the same as before,
        // so the refusal must come from the version, not from the rows.
        write(path + ".new", header.chopped(1) + "\r\n1,A,B,\r\n");
        // QFile::rename does not replace an existing file, so the old one goes first.
        QFile::remove(path);
        QFile::rename(path + ".new", path);
    };
    const Neighbour appended = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::Append) || file.write("2,C,D,\n") != 7)
            qFatal("cannot append");
    };
    using Code = StoreStatus::Code;
    QTest::newRow("nobody: the append goes") << none << false << Code::Ok;
    QTest::newRow("nobody: the rewrite goes") << none << true << Code::Ok;
    QTest::newRow("a spreadsheet's save, then an append")
        << spreadsheet << false << Code::ChangedElsewhere;
    QTest::newRow("a spreadsheet's save, then a rewrite")
        << spreadsheet << true << Code::ChangedElsewhere;
    QTest::newRow("another program's append, then an append")
        << appended << false << Code::ChangedElsewhere;
    QTest::newRow("another program's append, then a rewrite")
        << appended << true << Code::ChangedElsewhere;
}

void AnswerSheetsFileTest::neighbours() {
    QFETCH(Neighbour, neighbour);
    QFETCH(bool, rewrite);
    QFETCH(StoreStatus::Code, code);
    const QTemporaryDir folder;
    const QString path = AnswerSheetsPath(folder.path());
    write(path, header + first);

    AnswerSheetsFile file(path);
    QVERIFY(file.read().parsed.sheets);
    neighbour(path);
    // Taken after the neighbour's change: a refused write must leave the neighbour's bytes, not
    // the fixture's.
    const QByteArray before = FileContent(path);
    const QByteArray row = "2,A,A,\n";
    const QByteArray takenBack = QStringLiteral("1,A,B,已撤销\n").toUtf8();
    const StoreStatus status =
        rewrite ? file.rewriteStatuses({SheetRow{1, "AB", true}}) : file.append(row);
    QCOMPARE(status.code, code);
    if (code != StoreStatus::Code::Ok) {
        QCOMPARE(FileContent(path), before);
        return;
    }
    QCOMPARE(FileContent(path), rewrite ? header + takenBack : header + first + row);
    // The file as this program left it is still its own: the next write goes too.
    QVERIFY(file.append("3,B,B,\n").ok());
}

void AnswerSheetsFileTest::sizeLimit_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("the append ends at the limit") << 0 << true;
    QTest::newRow("one byte past it") << -1 << false;
}

void AnswerSheetsFileTest::sizeLimit() {
    QFETCH(int, room);
    QFETCH(bool, allowed);
    const QTemporaryDir folder;
    const QString path = AnswerSheetsPath(folder.path());
    write(path, header + first);
    const QByteArray row = "2,A,A,\n";
    // With room -1 the limit is the header plus 13 bytes, while the two rows of 7 bytes need 14.
    AnswerSheetsFile file(path, header.size() + first.size() + row.size() + room);
    QVERIFY(file.read().parsed.sheets);

    const StoreStatus status = file.append(row);
    QCOMPARE(status.ok(), allowed);
    QCOMPARE(FileContent(path), allowed ? header + first + row : header + first);
    if (!allowed) {
        QCOMPARE(status.code, StoreStatus::Code::SaveTooLarge);
        QCOMPARE(status.detail.toLongLong(), header.size() + first.size() + row.size() - 1);
        // The rewrite is too large as well: 已撤销 adds 9 bytes, so the one row grows from 7 to 16,
        // past the 13 allowed after the header.
        QCOMPARE(file.rewriteStatuses({SheetRow{1, "AB", true}}).code,
                 StoreStatus::Code::SaveTooLarge);
    }
}

// 100,000 sheets of 200 items, every one taken back: the largest test there is.
void AnswerSheetsFileTest::theLimitHoldsTheLargestTest() {
    // The highest number, every item answered and the status filled give the longest row: 6
    // digits, 200 times a comma and a letter, a comma, 9 bytes of status and the LF, 417 bytes.
    // 100,000 of them are 41.7 million bytes, under the 50,331,648 of the limit.
    const QByteArray largest =
        AnswerSheetLine(SheetRow{100000, QString(MaxSheetItems, u'A'), true});
    QVERIFY(AnswerSheetsHeader(MaxSheetItems).size() + 100000 * qint64(largest.size()) <=
            MaxAnswerSheetsSize);
    QVERIFY(MaxAnswerSheetsSize > 16 * 1024 * 1024);
}

QTEST_GUILESS_MAIN(AnswerSheetsFileTest)
#include "answer_sheets_file_test.moc"
