/*
 * Runs the append, create and truncate functions on real files in a temporary folder and compares
 * the bytes left on disk. Each test makes its own folder, so no state passes between them.
 * Failures are brought about by guard objects that make a chosen system call fail while they live,
 * which works because the code under test makes its calls through Sys().
 */
#include "file_append.h"

#include "failing_call.h"
#include "temporary_tally.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Five bytes long, so header.size() is the end that most tests hand to the append.
const QByteArray header = "head\n";

// The QFile closes when this returns, so the content has left its buffer before a test opens the
// path.
QString fileHolding(const QTemporaryDir &folder, const QByteArray &content) {
    const QString path = folder.filePath(QStringLiteral("rows.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the fixture");
    return path;
}

} // namespace

class FileAppendTest : public QObject {
    Q_OBJECT

private slots:
    void appendsAfterWhatTheCallerKnows_data();
    void appendsAfterWhatTheCallerKnows();
    void failedAppendLeavesTheFileAsItWas_data();
    void failedAppendLeavesTheFileAsItWas();
    void followsALink();
    void refusesAFolder();
    void refusesAFileMarkedReadOnly();
    void truncateCutsATornLine();
    void createMakesOnlyAMissingFile();
};

void FileAppendTest::appendsAfterWhatTheCallerKnows_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The file holds exactly the 5 known bytes, so nothing old is overwritten or cut.
    QTest::newRow("the end") << header << header + "1,A\n";
    // The 3 torn bytes lie under the 4 new ones: the file grows from 8 to 9 bytes and needs no
    // cut.
    QTest::newRow("a torn line goes") << header + "1,B" << header + "1,A\n";
    // Here 14 bytes follow the header, so the new line covers only 4 of them and the file must be
    // cut from 19 to 9.
    QTest::newRow("a longer leftover goes") << header + "1,B,C,D,A,B,C\n" << header + "1,A\n";
}

void FileAppendTest::appendsAfterWhatTheCallerKnows() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QTemporaryDir folder;
    const QString path = fileHolding(folder, before);

    QVERIFY(AppendFileContent(path, header.size(), "1,A\n").ok());
    QCOMPARE(FileContent(path), after);
}

// The failing column picks the guard to arm; "short" is no system call but selects
// ShortWriteNthCall.
void FileAppendTest::failedAppendLeavesTheFileAsItWas_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("error");
    QTest::addColumn<StoreStatus::Code>("code");

    QTest::newRow("the write") << "pwrite" << ENOSPC << StoreStatus::Code::NoSpace;
    QTest::newRow("the flush") << "fsync" << EIO << StoreStatus::Code::System;
    QTest::newRow("a write stopped midway") << "short" << ENOSPC << StoreStatus::Code::NoSpace;
    QTest::newRow("the open") << "open" << EACCES << StoreStatus::Code::NoPermission;
}

void FileAppendTest::failedAppendLeavesTheFileAsItWas() {
    QFETCH(QString, failing);
    QFETCH(int, error);
    QFETCH(StoreStatus::Code, code);
    const QTemporaryDir folder;
    const QString path = fileHolding(folder, header + "1,A\n");

    StoreStatus status;
    {
        // A count of 0 leaves a guard idle, so one row arms one failure. Only the first call
        // fails: in the flush row, the second fsync, made after the cut, goes through.
        const FailNthCall<&SystemCalls::pwrite> write(failing == u"pwrite" ? 1 : 0, error);
        const FailNthCall<&SystemCalls::fsync> flush(failing == u"fsync" ? 1 : 0, error);
        const FailNthCall<&SystemCalls::open> open(failing == u"open" ? 1 : 0, error);
        const ShortWriteNthCall shortWrite(failing == u"short" ? 1 : 0, 1, error);
        // The known end is 9, the header plus one row; the 400 bytes offered must leave no trace
        // after it.
        status = AppendFileContent(path, header.size() + 4, QByteArray("2,B\n").repeated(100));
    }
    QCOMPARE(status.code, code);
    QCOMPARE(FileContent(path), header + "1,A\n");
}

void FileAppendTest::followsALink() {
    const QTemporaryDir folder;
    const QString path = fileHolding(folder, header);
    const QString link = folder.filePath(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(path, link));

    QVERIFY(AppendFileContent(link, header.size(), "1,A\n").ok());
    QCOMPARE(FileContent(path), header + "1,A\n");
    // The link itself must survive, which shows that the append wrote through it and did not put a
    // file in its place.
    QVERIFY(QFileInfo(link).isSymLink());
}

void FileAppendTest::refusesAFolder() {
    const QTemporaryDir folder;
    // Opening a folder for writing fails with EISDIR, which openRegular reports as NotRegular.
    QCOMPARE(AppendFileContent(folder.path(), 0, "1,A\n").code, StoreStatus::Code::NotRegular);
}

void FileAppendTest::refusesAFileMarkedReadOnly() {
    const QTemporaryDir folder;
    const QString path = fileHolding(folder, header);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));

    QCOMPARE(AppendFileContent(path, header.size(), "1,A\n").code, StoreStatus::Code::ReadOnlyMark);
    QCOMPARE(FileContent(path), header);
}

void FileAppendTest::truncateCutsATornLine() {
    const QTemporaryDir folder;
    const QString path = fileHolding(folder, header + "1,A");

    // Cuts the 8 bytes back to 5, dropping the row that has no line end.
    QVERIFY(TruncateFile(path, header.size()).ok());
    QCOMPARE(FileContent(path), header);
}

// A file made empty, its folder flushed; one already there is left with what it holds, and a
// link is not followed.
void FileAppendTest::createMakesOnlyAMissingFile() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.csv"));
    // Armed for no call, this guard only counts: the single fsync expected is the folder's, as the
    // empty file is not flushed itself.
    const FailNthCall<&SystemCalls::fsync> flushes(0, 0);
    QVERIFY(CreateEmptyFile(path).ok());
    QCOMPARE(flushes.calls(), 1);
    QCOMPARE(FileContent(path), QByteArray());
    QVERIFY(AppendFileContent(path, 0, header).ok());
    QCOMPARE(CreateEmptyFile(path).error, EEXIST);
    QCOMPARE(FileContent(path), header);
    const QString link = folder.filePath(QStringLiteral("link.csv"));
    // The link's target does not exist, yet the link's own name is taken, so O_EXCL refuses it and
    // gone.csv must not appear.
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone.csv")), link));
    QCOMPARE(CreateEmptyFile(link).error, EEXIST);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("gone.csv"))));
}

QTEST_GUILESS_MAIN(FileAppendTest)
#include "file_append_test.moc"
