/*
 * Exercises ReplaceFileContent on real files and checks what a caller relies on: the outcome, the
 * bytes, the permission bits and that no temporary file stays behind. Most tests go through the
 * local replace helper, which takes the fixed temporary name unless told otherwise and accepts
 * only a fully durable result; tests that must tell the outcomes apart call ReplaceFileContent
 * themselves. Hard conditions are either made for real (a full file system, an immutable folder, a
 * changed umask) or simulated by scoped objects that make system calls fail. Tests that change
 * state outside their own folder put it back before checking anything.
 */
#include "file_replace.h"

#include "failing_call.h"
#include "own_filesystem.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes straight into the file, without the code under test. The QFile closes on return, so the
// content is in place before the replace starts; a fixture that cannot be made ends the whole run.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The replace as the tally store makes it, under the lock: with the fixed temporary name.
bool replace(const QString &path, const QByteArray &content, StoreStatus *error,
             ReplaceOptions options = {ReplaceOptions::Temporary::Fixed, false, {}}) {
    const ReplaceResult result = ReplaceFileContent(path, content, options);
    *error = result.status;
    // DoneNotDurable counts as a failure here although the new content is in the file, so a false
    // result alone does not prove that the old content was kept.
    return result.outcome == ReplaceResult::Outcome::Done;
}

const char *described(const StoreStatus &status) {
    // Static, so the returned pointer stays valid after the return. The next call overwrites it,
    // so a result must be used before another is asked for.
    static QByteArray text;
    text = QStringLiteral("code %1, errno %2, %3")
               .arg(int(status.code))
               .arg(status.error)
               .arg(status.path)
               .toUtf8();
    return text.constData();
}

// Hidden and System make dot files, FIFOs and dangling links show up too, so a stray temporary
// cannot go unnoticed. Folders are not listed. Sorting by name makes the list comparable; upper
// case comes before lower case.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Each slot makes its own temporary folder, so the tests do not depend on each other's files. A
// slot ending in _data fills the table for the slot of the same name, which Qt Test runs once per
// row.
class FileReplaceTest : public QObject {
    Q_OBJECT

private slots:
    void replacesKeepingPermissions();
    void createsAMissingFile();
    void followsASymbolicLink();
    void missingFolderFails();
    void fullDiskKeepsTheOldContent();
    void folderRefusingNewFilesIsWrittenInPlace();
    void followsAChainOfLinks();
    void refusedTargetsAreKept_data();
    void refusedTargetsAreKept();
    void newFileModeIsTheUmasks_data();
    void newFileModeIsTheUmasks();
    void leftoverTemporaryIsReplaced_data();
    void leftoverTemporaryIsReplaced();
    void leftoverTemporaryIsRemovedAtStart();
    void unlockedReplaceHasATemporaryOfItsOwn_data();
    void unlockedReplaceHasATemporaryOfItsOwn();
    void inPlaceOnlyKeepsTheFile();
    void failuresAfterTheContentIsInPlaceAreSaves_data();
    void failuresAfterTheContentIsInPlaceAreSaves();
    void inPlaceWriteStoppedMidway_data();
    void inPlaceWriteStoppedMidway();
    void newFileTakesTheGivenMode();
    void untrustedLinkIsNotFollowed();
};

void FileReplaceTest::replacesKeepingPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    // At 27 bytes against 4 for the new content, any old tail left in the file would show in the
    // comparison.
    write(path, "old content that is longer\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    StoreStatus error;
    QVERIFY(replace(path, "new\n", &error));
    QCOMPARE(FileContent(path), QByteArray("new\n"));
    // The mode set is 0640. QFile::permissions also reports what the current user may do, hence
    // the two User flags that were never set explicitly.
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup);
    QCOMPARE(entries(dir.path()), QStringList{"Sum.ini"});
}

void FileReplaceTest::createsAMissingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    StoreStatus error;
    // A missing file is named by its own path, unlike a link whose target is missing, so the
    // replace goes on and renames the temporary file to that name.
    QVERIFY(replace(path, "[S]\n", &error));
    QCOMPARE(FileContent(path), QByteArray("[S]\n"));
}

void FileReplaceTest::followsASymbolicLink() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("Sum.ini"));
    write(target, "old\n");
    QVERIFY(QFile::link(target, link));
    StoreStatus error;
    QVERIFY(replace(link, "new\n", &error));
    // Renaming over the link's own name would turn it into a regular file and leave real.ini old;
    // this check and the next one rule out both.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FileContent(target), QByteArray("new\n"));
}

void FileReplaceTest::missingFolderFails() {
    QTemporaryDir dir;
    StoreStatus error;
    QVERIFY(!replace(dir.filePath(QStringLiteral("gone/Sum.ini")), "x", &error));
    QVERIFY(!error.ok());
    QCOMPARE(entries(dir.path()), QStringList());
}

void FileReplaceTest::fullDiskKeepsTheOldContent() {
    const OwnFilesystem filesystem("64k");
    // Comes before the validity check so that a machine that refuses the mount skips the test
    // instead of failing it.
    SKIP_IF_MOUNT_REFUSED(filesystem);
    QVERIFY(filesystem.valid());
    const QString path = filesystem.path() + QStringLiteral("/Sum.ini");
    write(path, "[Statistics]\nA=5\n");
    QVERIFY(filesystem.fill());

    StoreStatus error;
    // The padding makes the new content 17 + 8192 = 8209 bytes, which the filled file system
    // cannot take. A full disk does not count as a folder refusing new files, so there must be no
    // second attempt in place, which would put the old content at risk.
    QVERIFY(!replace(path, "[Statistics]\nA=6\n" + QByteArray(8192, ';'), &error));
    QCOMPARE(error.code, StoreStatus::Code::NoSpace);
    QCOMPARE(FileContent(path), QByteArray("[Statistics]\nA=5\n"));
    // The filler comes from fill(); the temporary file must have been unlinked after its write
    // failed.
    QCOMPARE(entries(filesystem.path()), (QStringList{"Sum.ini", "filler"}));
}

void FileReplaceTest::folderRefusingNewFilesIsWrittenInPlace() {
    if (::geteuid() != 0)
        QSKIP("an immutable folder needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    write(path, "[Statistics]\nA=5\n");
    // Root is not held back by permission bits, so only the immutable flag makes the folder refuse
    // the temporary file. That refusal is what sends the replace to the in-place path.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) != 0)
        QSKIP("this filesystem has no immutable folders");
    StoreStatus error;
    const bool replaced = replace(path, "[Statistics]\nA=6\n", &error);
    // The result and the content are collected before any check, because a failing check returns
    // at once and would leave the folder immutable, so that it could not be removed.
    const QByteArray content = FileContent(path);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir.path()});
    QVERIFY2(replaced, described(error));
    QCOMPARE(content, QByteArray("[Statistics]\nA=6\n"));
}

void FileReplaceTest::followsAChainOfLinks() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString data = dir.filePath(QStringLiteral("real/data.ini"));
    const QString middle = dir.filePath(QStringLiteral("middle.ini"));
    const QString link = dir.filePath(QStringLiteral("Sum.ini"));
    write(data, "old\n");
    // Both links hold relative names, and the chain runs from Sum.ini over middle.ini to
    // real/data.ini.
    QVERIFY(QFile::link(QStringLiteral("real/data.ini"), middle));
    QVERIFY(QFile::link(QStringLiteral("middle.ini"), link));
    StoreStatus error;
    QVERIFY2(replace(link, "new\n", &error), described(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(middle).isSymLink());
    QCOMPARE(FileContent(data), QByteArray("new\n"));
    // The temporary file is made beside the final target, not beside the link, so this is the
    // folder where a leftover would lie.
    QCOMPARE(entries(dir.filePath(QStringLiteral("real"))), QStringList{"data.ini"});
}

// Targets that must never be replaced: the replace fails and leaves them as they were.
void FileReplaceTest::refusedTargetsAreKept_data() {
    QTest::addColumn<QString>("kind");
    // Root passes an access check even on such a file, so the refusal has to come from the missing
    // write bits themselves.
    QTest::newRow("read-only mark (444), root included") << "444";
    QTest::newRow("dangling link") << "dangling";
    // Renaming over a FIFO would succeed and put a regular file in its place, so the file's type
    // must be checked beforehand.
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
}

void FileReplaceTest::refusedTargetsAreKept() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    if (kind == "444") {
        write(path, "[Statistics]\nA=5\n");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                                                QFile::ReadUser));
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.ini")), path));
    } else if (kind == "fifo") {
        // The mode has a write bit, so the refusal can only come from the file's type and not from
        // a read-only mark.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Sum.ini")));
    }
    const QFileInfo before(path);
    const QStringList entriesBefore = entries(dir.path());

    StoreStatus error;
    QVERIFY(!replace(path, "[Statistics]\nA=6\n", &error));
    QVERIFY(!error.ok());
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.permissions(), before.permissions());
    QCOMPARE(entries(dir.path()), entriesBefore);
    // Only this row has content to compare; opening the FIFO to read it would wait for a writer.
    if (kind == "444")
        QCOMPARE(FileContent(path), QByteArray("[Statistics]\nA=5\n"));
}

void FileReplaceTest::newFileModeIsTheUmasks_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    // A new file is opened with 0666 and the kernel takes the mask's bits away: 0666 without 022
    // is 0644.
    QTest::newRow("umask 022") << 022 << 0644;
    QTest::newRow("umask 002") << 002 << 0664;
    QTest::newRow("umask 077") << 077 << 0600;
}

void FileReplaceTest::newFileModeIsTheUmasks() {
    QFETCH(int, mask);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    // The umask belongs to the whole process, so it is restored right after the replace and before
    // a check can leave the test.
    const mode_t saved = ::umask(mode_t(mask));
    StoreStatus error;
    const bool replaced = replace(path, "[S]\n", &error);
    ::umask(saved);
    QVERIFY2(replaced, described(error));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), mode);
}

// Whatever a killed replace left under the temporary name is replaced, never followed.
void FileReplaceTest::leftoverTemporaryIsReplaced_data() {
    QTest::addColumn<bool>("asLink");
    QTest::newRow("leftover file") << false;
    // The exclusive open fails on the link with EEXIST, the unlink then removes the link and not
    // what it points to, and the second open makes a fresh file. Had the link been followed,
    // victim would hold the new content.
    QTest::newRow("link planted to another file") << true;
}

void FileReplaceTest::leftoverTemporaryIsReplaced() {
    QFETCH(bool, asLink);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    write(path, "old\n");
    write(victim, "keep\n");
    if (asLink)
        QVERIFY(QFile::link(victim, TemporaryPathFor(path)));
    else
        write(TemporaryPathFor(path), "torn");
    StoreStatus error;
    QVERIFY2(replace(path, "new\n", &error), described(error));
    QCOMPARE(FileContent(path), QByteArray("new\n"));
    QCOMPARE(FileContent(victim), QByteArray("keep\n"));
    QCOMPARE(entries(dir.path()), (QStringList{"Sum.ini", "victim"}));
}

void FileReplaceTest::leftoverTemporaryIsRemovedAtStart() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    write(path, "old\n");
    write(TemporaryPathFor(path), "torn");
    QCOMPARE(TemporaryPathFor(path), path + QStringLiteral(".zelvora-tmp"));
    // Only the temporary name is unlinked; the torn bytes are never taken over into the file,
    // which keeps its old content.
    RemoveLeftoverTemporary(path);
    QCOMPARE(entries(dir.path()), QStringList{"Sum.ini"});
    QCOMPARE(FileContent(path), QByteArray("old\n"));
}

// Exports, archives and summaries run without the tally's lock: they never touch the fixed
// temporary name (the lock holder's), and leave no file but their own.
void FileReplaceTest::unlockedReplaceHasATemporaryOfItsOwn_data() {
    QTest::addColumn<bool>("exists");
    // With no file at the target, an unnamed temporary can be linked straight to the target's
    // name. An existing file cannot be replaced by linking, so the other row goes through a unique
    // name and a rename.
    QTest::newRow("new file") << false;
    QTest::newRow("existing file") << true;
}

void FileReplaceTest::unlockedReplaceHasATemporaryOfItsOwn() {
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    if (exists)
        write(path, "old\n");
    write(TemporaryPathFor(path), "the holder's");
    StoreStatus error;
    // The empty options override the helper's fixed name with the default, a temporary file of
    // this replace alone.
    QVERIFY2(replace(path, "new\n", &error, {}), described(error));
    QCOMPARE(FileContent(path), QByteArray("new\n"));
    QCOMPARE(FileContent(TemporaryPathFor(path)), QByteArray("the holder's"));
    QCOMPARE(entries(dir.path()), (QStringList{"export.csv", "export.csv.zelvora-tmp"}));
}

// A run that locks the file itself must keep writing that file, never a new one.
void FileReplaceTest::inPlaceOnlyKeepsTheFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    // The old content has 29 bytes and the new one 17, so writing in place must also cut off the
    // last 12.
    write(path, "[Statistics]\nA=5\nB=123456789\n");
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    StoreStatus error;
    QVERIFY2(
        replace(path, "[Statistics]\nA=6\n", &error, {ReplaceOptions::Temporary::Fixed, true, {}}),
        described(error));
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A rename would put another inode under the name, so an equal number shows that the file
    // itself was written.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(FileContent(path), QByteArray("[Statistics]\nA=6\n"));
    QCOMPARE(entries(dir.path()), QStringList{"Sum.ini"});
}

// Once the new content is in the file, a failing flush or cut says the content is there but
// not confirmed, never that nothing changed: the operator must not type the answers again.
void FileReplaceTest::failuresAfterTheContentIsInPlaceAreSaves_data() {
    QTest::addColumn<bool>("failTruncate");
    QTest::newRow("the old tail cannot be cut off") << true;
    QTest::newRow("the flush fails") << false;
}

void FileReplaceTest::failuresAfterTheContentIsInPlaceAreSaves() {
    QFETCH(bool, failTruncate);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    write(path, "[Statistics]\nA=5\nB=123456789\n");
    ReplaceResult result;
    {
        // Just one of the two calls fails in each row: a count of 0 leaves a call alone.
        const FailNthCall<&SystemCalls::ftruncate> truncate(failTruncate ? 1 : 0, EIO);
        const FailNthCall<&SystemCalls::fsync> flush(failTruncate ? 0 : 1, EIO);
        // Called directly, since the helper would report this outcome as a plain failure.
        result = ReplaceFileContent(path, "[Statistics]\nA=6\n",
                                    {ReplaceOptions::Temporary::Fixed, true, {}});
    }
    QCOMPARE(result.outcome, ReplaceResult::Outcome::DoneNotDurable);
    QCOMPARE(result.status.error, EIO);
    // Only the start is compared: when the cut fails, the old line for B still follows the 17 new
    // bytes.
    QVERIFY(FileContent(path).startsWith("[Statistics]\nA=6\n"));
}

// An in-place write that stops after overwriting bytes is made again whole; when that fails
// too, the result says the file is torn and names its bytes exactly, never that nothing
// changed.
void FileReplaceTest::inPlaceWriteStoppedMidway_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("file");
    const QByteArray next = "A=6\nB=1\n";
    // The second pass starts again at offset 0 and writes all 8 bytes; the cut then drops the rest
    // of the old 16.
    QTest::newRow("the write again goes through") << 1 << int(ReplaceResult::Outcome::Done) << next;
    // The expected bytes are the new content's start over the old content's rest. Stopped after 4
    // bytes, that is "A=6\n" followed by the old "B=123456789\n"; nothing is cut off, because the
    // content was never written whole.
    QTest::newRow("the write again fails: torn")
        << 2 << int(ReplaceResult::Outcome::Torn) << QByteArray("A=6\nB=123456789\n");
}

void FileReplaceTest::inPlaceWriteStoppedMidway() {
    QFETCH(int, failures);
    QFETCH(int, outcome);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    write(path, "A=5\nB=123456789\n");
    ReplaceResult result;
    {
        // One failure spoils only the first pass over the file, two spoil the repeated pass as
        // well.
        const ShortWriteNthCall shortWrite(1, failures, ENOSPC);
        result =
            ReplaceFileContent(path, "A=6\nB=1\n", {ReplaceOptions::Temporary::Fixed, true, {}});
    }
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(FileContent(path), file);
    if (result.outcome == ReplaceResult::Outcome::Torn) {
        // The caller learns the file's content from this field, so it must match the disk byte for
        // byte.
        QCOMPARE(result.torn, file);
        QCOMPARE(result.status.code, StoreStatus::Code::NoSpace);
    }
}

// An archive keeps the tally's mode exactly, whatever the umask.
void FileReplaceTest::newFileTakesTheGivenMode() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.ini"));
    // This mask alone would reduce 0640 to 0600. The exact mode comes from the fchmod on the open
    // file, which the umask does not affect.
    const mode_t saved = ::umask(077);
    StoreStatus error;
    const bool replaced =
        replace(path, "[S]\n", &error, {ReplaceOptions::Temporary::Unique, false, 0640});
    ::umask(saved);
    QVERIFY2(replaced, described(error));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0640);
}

// Root does not follow a link that another account placed in a folder it does not own.
void FileReplaceTest::untrustedLinkIsNotFollowed() {
    if (::geteuid() != 0)
        QSKIP("links of another account need root to make");
    QTemporaryDir dir;
    // QFile's flags have no sticky bit, so the chmod that follows sets the full 01777, the usual
    // mode of a folder shared by all accounts, such as /tmp.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7777)));
    ::chmod(QFile::encodeName(dir.path()).constData(), 01777);
    const QString victim = dir.filePath(QStringLiteral("secret"));
    write(victim, "root's\n");
    ::chmod(QFile::encodeName(victim).constData(), 0600);
    const QString link = dir.filePath(QStringLiteral("Sum.ini"));
    QVERIFY(QFile::link(victim, link));
    // lchown changes the owner of the link itself; chown would follow it and give away the victim
    // file instead.
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    StoreStatus error;
    QVERIFY(!replace(link, "[Statistics]\nA=1\n", &error));
    QCOMPARE(error.code, StoreStatus::Code::UntrustedLink);
    // The status names the link that was refused, so that a message can point at it.
    QCOMPARE(error.detail, link);
    QCOMPARE(FileContent(victim), QByteArray("root's\n"));
}

// Runs the slots without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FileReplaceTest)
#include "file_replace_test.moc"
