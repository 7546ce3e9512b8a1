/*
 * Checks the profile store from outside, by the bytes it leaves in a real file. A test puts
 * content in the temporary tally, calls mRWINI and compares the whole file, so a changed line
 * ending, order or foreign line fails it too. Calls made outside a batch have reached the file
 * when they return and can be compared at once. Where the way a save ended matters, the calls go
 * through inBatch, whose result carries the outcome and the status.
 */
#include "mRWINI.h"
#include "tally_read.h"
#include "temporary_tally.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

// Runs calls in one write batch and returns how it ended.
mRWINI::Batch::Result inBatch(const std::function<void()> &calls) {
    // A QCOMPARE that fails inside calls returns from that lambda only: the failure is recorded,
    // but the batch is still finished and the test goes on with its result.
    mRWINI::Batch batch;
    calls();
    return batch.finish();
}

} // namespace

// Each test works on a tally file in a fresh temporary folder.
class MrwiniTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void iniPathJoinsDirectoryNameAndExtension();
    void firstRunCreatesTheDefaults();
    void emptyValueIsReplacedByTheDefault();
    void emptyDefaultIsWrittenAgain();
    void existingValueIsReturnedAndFileUntouched();
    void longValueReadsBackWhole();
    void writeReplacesInPlaceAndKeepsOrder();
    void writeKeepsForeignLines_data();
    void writeKeepsForeignLines();
    void writeLeavesNoTemporaryFile();
    void writeToMissingFolderIsReported();
    void unreadableFileIsNeverReplaced();
    void lineBreakIsRefused();
    void failureIsReportedOnce();
    void filesThatAreNoTallyAreNeverWritten_data();
    void filesThatAreNoTallyAreNeverWritten();
    void saveBeyondTheLimitIsRefused();
    void manyLinesAreReadInOnePass();
    void storedBytesAreReadAsTheyAre();

private:
    QString path() const { return tally->path(); }
    QByteArray fileContent() const { return tally->content(); }
    void setFileContent(const QByteArray &content) const { tally->setContent(content); }

    // Holds a fixture only between init and cleanup; path(), fileContent() and setFileContent()
    // dereference it unchecked.
    std::unique_ptr<TemporaryTally> tally;
};

void MrwiniTest::init() {
    tally = std::make_unique<TemporaryTally>();
}

void MrwiniTest::cleanup() {
    // Without this, the next init would construct its fixture while the previous one is still
    // alive, since the assignment destroys the old one last.
    tally.reset();
}

void MrwiniTest::iniPathJoinsDirectoryNameAndExtension() {
    QCOMPARE(mRWINI::IniPath(QStringLiteral("Sum")), tally->folder() + QStringLiteral("/Sum.ini"));
    // With no folder named, the path is expected in the program's own directory.
    tally->store().useFolder(QString());
    QCOMPARE(mRWINI::IniPath(QStringLiteral("X")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/X.ini"));
}

void MrwiniTest::firstRunCreatesTheDefaults() {
    QVERIFY(!QFile::exists(path()));
    // Each read finds its key missing and writes the default, so the file grows in the order of
    // the calls, as the comparison below expects.
    for (const char *letter : {"A", "B", "C", "D"})
        QCOMPARE(mRWINI::ReadIni("Statistics", letter, "0"), QStringLiteral("0"));
    QCOMPARE(mRWINI::ReadIni("Memory", "LastChoices", ""), QString());
    QCOMPARE(mRWINI::ReadIni("Note", "Note", ""), QString());

    QCOMPARE(fileContent(), QByteArray("[Statistics]\nA=0\nB=0\nC=0\nD=0\n"
                                       "[Memory]\nLastChoices=\n[Note]\nNote=\n"));
    QVERIFY(inBatch([] { mRWINI::WriteIni("Note", "Note", "x"); }).status.ok());
}

void MrwiniTest::emptyValueIsReplacedByTheDefault() {
    setFileContent("[Statistics]\nA=\nB=3\n");
    // The empty A= counts as missing, but its line is filled where it stands, ahead of B, rather
    // than added at the end.
    QCOMPARE(mRWINI::ReadIni("Statistics", "A", "0"), QStringLiteral("0"));
    QCOMPARE(fileContent(), QByteArray("[Statistics]\nA=0\nB=3\n"));
}

void MrwiniTest::emptyDefaultIsWrittenAgain() {
    // A pair of quotes around nothing also reads as empty, so the default is written over it and
    // the quotes go.
    setFileContent("[Memory]\nLastChoices=\"\"\n");
    QCOMPARE(mRWINI::ReadIni("Memory", "LastChoices", ""), QString());
    QCOMPARE(fileContent(), QByteArray("[Memory]\nLastChoices=\n"));
}

void MrwiniTest::existingValueIsReturnedAndFileUntouched() {
    // Section and key match whatever their case, and the blanks around key and value are not part
    // of them. A read that finds a value must not tidy the file: blanks and CR LF stay.
    setFileContent("[statistics]\r\n a = zz \r\n");
    QCOMPARE(mRWINI::ReadIni("Statistics", "A", "0"), QStringLiteral("zz"));
    QCOMPARE(fileContent(), QByteArray("[statistics]\r\n a = zz \r\n"));
}

void MrwiniTest::longValueReadsBackWhole() {
    // The non-ASCII character at the very end shows a cut at any length, even one in the middle of
    // its bytes.
    const QString note = QString(300, u'x') + QStringLiteral("尾");
    mRWINI::WriteIni("Note", "Note", note);
    QCOMPARE(mRWINI::ReadIni("Note", "Note", ""), note);
}

void MrwiniTest::writeReplacesInPlaceAndKeepsOrder() {
    setFileContent("[Statistics]\nA=1\nB=2\nC=3\n[Memory]\nLastChoices=A\n");
    mRWINI::WriteIni("Statistics", "B", "Z");
    // A new key goes to the end of its own section, so E lands before [Memory], not at the end of
    // the file.
    mRWINI::WriteIni("Statistics", "E", "1");
    // Stored as the line "[=1", which begins like a section line but must still be read back as a
    // key.
    mRWINI::WriteIni("Statistics", "[", "1");
    QCOMPARE(fileContent(), QByteArray("[Statistics]\nA=1\nB=Z\nC=3\nE=1\n[=1\n"
                                       "[Memory]\nLastChoices=A\n"));
    QCOMPARE(mRWINI::ReadIni("Statistics", "[", "0"), QStringLiteral("1"));
    QCOMPARE(mRWINI::ReadIni("Memory", "LastChoices", ""), QStringLiteral("A"));
}

void MrwiniTest::writeKeepsForeignLines_data() {
    // fixture names a file in the test data folder; after is the complete content expected once
    // the test has made its two writes.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("CR LF, comment, blank and unknown lines")
        << QStringLiteral("crlf_comments.ini")
        << QByteArray("; Tally of room 3\r\n[Statistics]\r\nA=6\r\nB=0\r\n\r\nnot a key line\r\n"
                      "[Memory]\r\nLastChoices=AABA\r\n");
    // The mark precedes the bracket of the first line, which must still count as [Statistics];
    // otherwise a second section would be added.
    QTest::newRow("byte-order mark")
        << QStringLiteral("bom.ini")
        << QByteArray("\xEF\xBB\xBF[Statistics]\nA=6\n[Memory]\nLastChoices=A\n");
    // A line without its closing bracket opens no section: the A=9 below it stays, and the write
    // goes to the A under the complete [Statistics] line further down.
    QTest::newRow("section line without its bracket")
        << QStringLiteral("missing_bracket.ini")
        << QByteArray("[Statistics\nA=9\n[Memory]\nLastChoices=AA\n[Statistics]\nA=6\n");
}

void MrwiniTest::writeKeepsForeignLines() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, after);

    QFile source(QStringLiteral(PROFILE_TESTDATA "/") + fixture);
    QVERIFY(source.open(QIODevice::ReadOnly));
    setFileContent(source.readAll());

    // Sets one value and lengthens another, so the second write works on a file the first has
    // already rewritten. In the first row LastChoices goes from AAB to AABA.
    mRWINI::WriteIni("Statistics", "A", "6");
    const QString memory = mRWINI::ReadIni("Memory", "LastChoices", "");
    mRWINI::WriteIni("Memory", "LastChoices", memory + u'A');
    QCOMPARE(fileContent(), after);
}

void MrwiniTest::writeLeavesNoTemporaryFile() {
    mRWINI::WriteIni("Statistics", "A", "1");
    mRWINI::WriteIni("Statistics", "A", "2");
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // show.
    QCOMPARE(QDir(tally->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sum.ini"});
}

void MrwiniTest::writeToMissingFolderIsReported() {
    // This folder is never created. The read still returns its default, and it is the attempt to
    // save that default that fails the batch.
    tally->store().useFolder(tally->folder() + QStringLiteral("/gone"));
    const mRWINI::Batch::Result result =
        inBatch([] { QCOMPARE(mRWINI::ReadIni("Statistics", "A", "0"), QStringLiteral("0")); });
    QCOMPARE(result.outcome, mRWINI::Batch::Outcome::Failed);
    QCOMPARE(result.status.path, tally->folder() + QStringLiteral("/gone/Sum.ini"));
    QCOMPARE(result.status.code, StoreStatus::Code::FolderMissing);
    QCOMPARE(result.status.error, ENOENT);
}

void MrwiniTest::unreadableFileIsNeverReplaced() {
    // A folder in the file's place cannot be read as a file, whatever the user's rights.
    QVERIFY(QDir(tally->folder()).mkdir(QStringLiteral("Sum.ini")));
    const mRWINI::Batch::Result result =
        inBatch([] { QCOMPARE(mRWINI::ReadIni("Statistics", "A", "0"), QStringLiteral("0")); });
    QCOMPARE(result.status.code, StoreStatus::Code::NotRegular);
    // The folder is empty, so a save that removed or replaced it would meet little resistance; it
    // must still be there.
    QVERIFY(QFileInfo(path()).isDir());
}

void MrwiniTest::lineBreakIsRefused() {
    setFileContent("[Note]\nNote=old\n");
    // One break is in a value, as CR LF, the other in a key, as a bare LF. Neither write may reach
    // the file, not even in part.
    const mRWINI::Batch::Result result = inBatch([] {
        mRWINI::WriteIni("Note", "Note", "one\r\ntwo");
        mRWINI::WriteIni("Note", "No\nte", "x");
    });
    QCOMPARE(result.status.code, StoreStatus::Code::LineBreak);
    QCOMPARE(fileContent(), QByteArray("[Note]\nNote=old\n"));
}

void MrwiniTest::failureIsReportedOnce() {
    // Both writes belong to one batch, so the missing folder gives one result for the two of them.
    tally->store().useFolder(tally->folder() + QStringLiteral("/gone"));
    const mRWINI::Batch::Result result = inBatch([] {
        mRWINI::WriteIni("Statistics", "A", "1");
        mRWINI::WriteIni("Statistics", "B", "1");
    });
    QCOMPARE(result.outcome, mRWINI::Batch::Outcome::Failed);
    QCOMPARE(result.status.code, StoreStatus::Code::FolderMissing);
}

// Reads of these give the default, write nothing, report the failure and never block.
void MrwiniTest::filesThatAreNoTallyAreNeverWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("larger than the limit") << "huge";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("link to /dev/zero") << "zero";
}

void MrwiniTest::filesThatAreNoTallyAreNeverWritten() {
    QFETCH(QString, kind);
    // The first two lines take 17 bytes, so the file is 17 bytes over the limit. It does hold A=5:
    // a read that took just the beginning would return 5 instead of the default.
    const QByteArray huge = "[Statistics]\nA=5\n" + QByteArray(MaxTallyFileSize, ';');
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0644), 0);
    else if (kind == "huge")
        setFileContent(huge);
    else if (kind == "dangling")
        QVERIFY(QFile::link(tally->folder() + QStringLiteral("/gone.ini"), path()));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    // QDir::System makes the listing include FIFOs and dangling links, which it would otherwise
    // leave out.
    const QStringList before = QDir(tally->folder()).entryList(QDir::AllEntries | QDir::System);

    QElapsedTimer timer;
    timer.start();
    // Opening a FIFO to read normally waits for a writer, and /dev/zero has no end, so a plain
    // open and read to the end would hang here. The read and the write share one batch, which must
    // fail for both.
    const mRWINI::Batch::Result result = inBatch([] {
        QCOMPARE(mRWINI::ReadIni("Statistics", "A", "0"), QStringLiteral("0"));
        mRWINI::WriteIni("Statistics", "B", "1");
    });
    QVERIFY(timer.elapsed() < 2000 * ZELVORA_TIME_SCALE);
    QCOMPARE(result.outcome, mRWINI::Batch::Outcome::Failed);
    QVERIFY(!result.status.ok());
    // A write through the dangling link would create gone.ini in this same folder, and a leftover
    // temporary file would add a name as well.
    QCOMPARE(QDir(tally->folder()).entryList(QDir::AllEntries | QDir::System), before);
    // The listing compares names only, so the content needs a check of its own.
    if (kind == "huge")
        QCOMPARE(fileContent(), huge);
    // A regular file put in place of the FIFO would bear the same name and pass the listing.
    if (kind == "fifo")
        QVERIFY(!QFileInfo(path()).isFile());
}

void MrwiniTest::saveBeyondTheLimitIsRefused() {
    setFileContent("[Statistics]\nA=5\n");
    // The value alone is as long as the limit, so the lines around it push the content over. The
    // write is refused while the content is still in memory, and the old file stays whole.
    const mRWINI::Batch::Result result =
        inBatch([] { mRWINI::WriteIni("Note", "Note", QString(MaxTallyFileSize, u'x')); });
    QCOMPARE(result.status.code, StoreStatus::Code::SaveTooLarge);
    QCOMPARE(fileContent(), QByteArray("[Statistics]\nA=5\n"));
}

void MrwiniTest::manyLinesAreReadInOnePass() {
    // The section comes after ten million blank lines, so a search that did more than pass over
    // each line once would exceed the time. The content must itself stay within MaxTallyFileSize,
    // or the reads would return "0".
    setFileContent(QByteArray(10'000'000, '\n') + "[Statistics]\nA=5\n");
    QElapsedTimer timer;
    timer.start();
    // Outside a batch nothing is cached: the file is read and searched five times within the
    // limit.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(mRWINI::ReadIni("Statistics", "A", "0"), QStringLiteral("5"));
    QVERIFY2(timer.elapsed() < 1000 * ZELVORA_TIME_SCALE,
             qPrintable(QString::number(timer.elapsed())));
}

void MrwiniTest::storedBytesAreReadAsTheyAre() {
    // These bytes are not valid UTF-8, so a detour through QString could change them. The default
    // of ReadIniBytes is likewise written as bytes, in a new section at the end.
    setFileContent("[Note]\nNote=\xB5\xDA\xC8\xFD\n");
    QCOMPARE(mRWINI::ReadIniBytes("Note", "Note", ""), QByteArray("\xB5\xDA\xC8\xFD"));
    QCOMPARE(mRWINI::ReadIniBytes("Memory", "LastChoices", "AB"), QByteArray("AB"));
    QCOMPARE(fileContent(),
             QByteArray("[Note]\nNote=\xB5\xDA\xC8\xFD\n[Memory]\nLastChoices=AB\n"));
}

// Creates a QCoreApplication without a GUI, which applicationDirPath() needs.
QTEST_GUILESS_MAIN(MrwiniTest)
#include "mrwini_test.moc"
