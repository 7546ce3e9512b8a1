#include "tally_lock.h"

#include "add_sum.h"
#include "failing_call.h"
#include "mRWINI.h"
#include "set_keys.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A lock on the tally file itself, as a copy whose folder refuses new files holds it.
class TallyFileLockOfAnotherCopy {
public:
    explicit TallyFileLockOfAnotherCopy(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC)) {}
    ~TallyFileLockOfAnotherCopy() { ::close(fd_); }
    TallyFileLockOfAnotherCopy(const TallyFileLockOfAnotherCopy &) = delete;
    TallyFileLockOfAnotherCopy &operator=(const TallyFileLockOfAnotherCopy &) = delete;
    bool take() const { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

} // namespace

class TallyLockTest : public QObject {
    Q_OBJECT

private slots:
    void secondCopyFindsTheFileInUse();
    void anotherProgramsLockFileKeepsItsBytes();
    void somethingElseInTheLocksPlaceRefusesTheStart_data();
    void somethingElseInTheLocksPlaceRefusesTheStart();
    void immutableFolderLocksTheTallyFile();
    void aCopyLockingOnlyTheTallyFileRefusesTheOther();
    void theTallyFilesLockFollowsASave_data();
    void theTallyFilesLockFollowsASave();
    void aNewFileThatCannotBeLockedIsClosedThroughTheTable();
    void keyIsRefusedWhileAWindowLocksTheTallyFile();
    void aLockThatFailedOnceIsTakenWhenTriedAgain();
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

// A copy that holds only the tally file's lock and a copy that can make the lock file see each
// other, whichever starts first.
void TallyLockTest::aCopyLockingOnlyTheTallyFileRefusesTheOther() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    {
        const TallyFileLockOfAnotherCopy inPlace(tally.path());
        QVERIFY(inPlace.take());
        const TallyLock later(tally.path());
        QCOMPARE(later.outcome(), TallyLock::Outcome::InUse);
    }
    const TallyLock first(tally.path());
    QCOMPARE(first.outcome(), TallyLock::Outcome::Locked);
    const TallyFileLockOfAnotherCopy inPlace(tally.path());
    QVERIFY(!inPlace.take());
}

// A save by a rename takes the tally file's lock on the new file, before the rename; a rename
// that fails keeps it on the old one. Either way another copy cannot lock what the name stands
// for.
void TallyLockTest::theTallyFilesLockFollowsASave_data() {
    QTest::addColumn<bool>("renameFails");
    QTest::newRow("renamed") << false;
    QTest::newRow("the rename fails") << true;
}

void TallyLockTest::theTallyFilesLockFollowsASave() {
    QFETCH(bool, renameFails);
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(tally.path()).constData(), &before), 0);
    TallyLock lock(tally.path());
    QCOMPARE(lock.outcome(), TallyLock::Outcome::Locked);
    tally.store().setRenameFollower(&lock);
    {
        const FailNthCall<&SystemCalls::rename> rename(renameFails ? 1 : 0, EIO);
        AddSum(1);
    }
    tally.store().setRenameFollower(nullptr);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(tally.path()).constData(), &after), 0);
    QCOMPARE(after.st_ino == before.st_ino, renameFails);
    QCOMPARE(tally.content().contains("A=6"), !renameFails);
    const TallyFileLockOfAnotherCopy inPlace(tally.path());
    QVERIFY(!inPlace.take());
}

// A new file whose lock cannot be taken is closed through the store's table of calls, and the
// save goes on.
void TallyLockTest::aNewFileThatCannotBeLockedIsClosedThroughTheTable() {
    int closes[2] = {};
    for (int failing = 0; failing < 2; ++failing) {
        TemporaryTally tally;
        tally.setContent("[Statistics]\nA=5\n");
        TallyLock lock(tally.path());
        QCOMPARE(lock.outcome(), TallyLock::Outcome::Locked);
        tally.store().setRenameFollower(&lock);
        {
            const FailNthCall<&SystemCalls::flock> flock(failing, EWOULDBLOCK);
            const FailNthCall<&SystemCalls::close> counted(0, 0);
            AddSum(1);
            closes[failing] = counted.calls();
        }
        tally.store().setRenameFollower(nullptr);
        QVERIFY(tally.content().contains("A=6"));
    }
    QCOMPARE(closes[1], closes[0] + 1);
}

// --key refuses a file whose window holds only the tally file's lock, and writes nothing.
void TallyLockTest::keyIsRefusedWhileAWindowLocksTheTallyFile() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    const TallyFileLockOfAnotherCopy window(tally.path());
    QVERIFY(window.take());
    const CommandOutput output = SetKeys({tally.path()}, {QStringLiteral("B")});
    QCOMPARE(output.status, 1);
    QVERIFY2(QString::fromUtf8(output.err).contains(QStringLiteral("正被另一个正在运行的 Zelvora")),
             output.err.constData());
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=5\n"));
}

// A passing failure (an open that failed with EIO) leaves no lock; trying again takes it, and a
// lock another copy holds is never tried again.
void TallyLockTest::aLockThatFailedOnceIsTakenWhenTriedAgain() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    std::optional<TallyLock> lock;
    {
        const FailNthCall<&SystemCalls::open> failing(1, EIO);
        lock.emplace(tally.path());
    }
    QCOMPARE(lock->outcome(), TallyLock::Outcome::Unavailable);
    QCOMPARE(lock->error(), EIO);
    QVERIFY(lock->tryAgain());
    QCOMPARE(lock->outcome(), TallyLock::Outcome::Locked);
    QVERIFY(!lock->tryAgain());
    const TallyLock second(tally.path());
    QCOMPARE(second.outcome(), TallyLock::Outcome::InUse);
}

QTEST_GUILESS_MAIN(TallyLockTest)
#include "tally_lock_test.moc"
