#include "tally_lock.h"

#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class TallyLockTest : public QObject {
    Q_OBJECT

private slots:
    void secondCopyFindsTheFileInUse();
    void anotherProgramsLockFileKeepsItsBytes();
    void somethingElseInTheLocksPlaceRefusesTheStart_data();
    void somethingElseInTheLocksPlaceRefusesTheStart();
    void immutableFolderLocksTheTallyFile();
};

void TallyLockTest::secondCopyFindsTheFileInUse() {
    TemporaryTally tally;
    const QString path = tally.path();
    {
        const TallyLock first(path);
        QCOMPARE(first.outcome(), TallyLock::Outcome::Locked);
        QCOMPARE(first.path(), tally.folder() + QStringLiteral("/.Sum.ini.zelvora-lock"));
        const TallyLock second(path);
        QCOMPARE(second.outcome(), TallyLock::Outcome::InUse);
        QVERIFY(second.holder().contains(QString::number(::getpid())));
    }
    const TallyLock afterwards(path);
    QCOMPARE(afterwards.outcome(), TallyLock::Outcome::Locked);
    const TallyLock nowhere(tally.folder() + QStringLiteral("/gone/Sum.ini"));
    QCOMPARE(nowhere.outcome(), TallyLock::Outcome::Unavailable);
}

// A tally named "Cargo" beside Cargo.lock (or any <name>.lock) leaves that file alone.
void TallyLockTest::anotherProgramsLockFileKeepsItsBytes() {
    QTemporaryDir dir;
    const QString cargoLock = dir.filePath(QStringLiteral("Cargo.lock"));
    write(cargoLock, "[[package]]\nname = \"x\"\n");
    {
        const TallyLock lock(dir.filePath(QStringLiteral("Cargo")));
        QCOMPARE(lock.outcome(), TallyLock::Outcome::Locked);
    }
    QCOMPARE(FileContent(cargoLock), QByteArray("[[package]]\nname = \"x\"\n"));
}

// Whatever stands in the lock file's place that is not one is neither written nor followed.
void TallyLockTest::somethingElseInTheLocksPlaceRefusesTheStart_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to another file") << "link";
    QTest::newRow("folder") << "folder";
    QTest::newRow("file larger than 512 bytes") << "large";
    QTest::newRow("file with a second hard link") << "hardlink";
    QTest::newRow("FIFO") << "fifo";
}

void TallyLockTest::somethingElseInTheLocksPlaceRefusesTheStart() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString tally = dir.filePath(QStringLiteral("Sum.ini"));
    const QString lockPath = LockPathFor(tally);
    const QString other = dir.filePath(QStringLiteral("other"));
    const QByteArray otherContent = "someone else's\n";
    write(other, otherContent);
    if (kind == "link")
        QVERIFY(QFile::link(other, lockPath));
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".Sum.ini.zelvora-lock")));
    else if (kind == "large")
        write(lockPath, QByteArray(513, 'x'));
    else if (kind == "hardlink")
        QCOMPARE(
            ::link(QFile::encodeName(other).constData(), QFile::encodeName(lockPath).constData()),
            0);
    else
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0);

    {
        const TallyLock lock(tally);
        QCOMPARE(lock.outcome(), TallyLock::Outcome::Refused);
        QCOMPARE(lock.path(), lockPath);
    }
    QCOMPARE(FileContent(other), otherContent);
    if (kind == "large")
        QCOMPARE(FileContent(lockPath), QByteArray(513, 'x'));
}

// A folder that refuses new files: the tally file itself carries the lock, so two windows
// still exclude each other.
void TallyLockTest::immutableFolderLocksTheTallyFile() {
    if (::geteuid() != 0)
        QSKIP("an immutable folder needs root");
    QTemporaryDir dir;
    const QString tally = dir.filePath(QStringLiteral("Sum.ini"));
    write(tally, "[Statistics]\nA=5\n");
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) != 0)
        QSKIP("this file system has no immutable folders");
    TallyLock::Outcome first;
    TallyLock::Outcome second;
    {
        const TallyLock one(tally);
        const TallyLock two(tally);
        first = one.outcome();
        second = two.outcome();
    }
    const TallyLock again(tally);
    const TallyLock::Outcome afterwards = again.outcome();
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir.path()});
    QCOMPARE(first, TallyLock::Outcome::LockedInPlace);
    QCOMPARE(second, TallyLock::Outcome::InUse);
    QCOMPARE(afterwards, TallyLock::Outcome::LockedInPlace);
    QCOMPARE(FileContent(tally), QByteArray("[Statistics]\nA=5\n"));
}

QTEST_GUILESS_MAIN(TallyLockTest)
#include "tally_lock_test.moc"
