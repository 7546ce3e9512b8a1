/*
 * Tests the choice of tally folder against real directories: one that is writable, one on a
 * filesystem mounted read-only, and one that lacks its write bit but holds a writable file.
 * Besides the returned path, the tests check what was created, copied or left alone. Cases that
 * need mounting or another account are skipped where the machine does not offer them.
 */
#include "tally_location.h"

#include "own_filesystem.h"
#include "run_as_nobody.h"
#include "temporary_tally.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// A failed or short write ends the whole run through qFatal, since a test on a half-made fixture
// would mean nothing.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A program folder holding a tally file, on a filesystem made read-only; skips the test
// where the machine does not allow mounting.
#define READ_ONLY_PROGRAM_FOLDER(program)                                                          \
    const OwnFilesystem program("64k");                                                            \
    SKIP_IF_MOUNT_REFUSED(program);                                                                \
    QVERIFY(program.valid());                                                                      \
    write(program.path() + "/Sum.ini", "[Statistics]\nA=5\n");                                     \
    QVERIFY(program.makeReadOnly())

} // namespace

class TallyLocationTest : public QObject {
    Q_OBJECT

private slots:
    void writableProgramFolderIsKept();
    void readOnlyProgramFolderMovesToUserData();
    void userDataFileIsNotOverwritten();
    void writableFileInReadOnlyFolderIsKept();
};

void TallyLocationTest::writableProgramFolderIsKept() {
    QTemporaryDir program;
    QTemporaryDir user;
    QCOMPARE(ChooseTallyFolder(program.path(), user.path() + "/data", "Sum.ini"), program.path());
    // The user folder must not even be created when it is not needed.
    QVERIFY(!QFile::exists(user.path() + "/data"));
}

void TallyLocationTest::readOnlyProgramFolderMovesToUserData() {
    // A read-only filesystem refuses root as well, which permission bits would not. The macro can
    // return from the function it stands in, so it belongs directly in a test function.
    READ_ONLY_PROGRAM_FOLDER(program);
    QTemporaryDir user;
    // Neither level of this path exists yet, so the call has to create both before it can copy the
    // file.
    const QString data = user.path() + "/Korvel/Zelvora";
    QCOMPARE(ChooseTallyFolder(program.path(), data, "Sum.ini"), data);
    QCOMPARE(FileContent(data + "/Sum.ini"), QByteArray("[Statistics]\nA=5\n"));
}

void TallyLocationTest::userDataFileIsNotOverwritten() {
    READ_ONLY_PROGRAM_FOLDER(program);
    QTemporaryDir user;
    // The user's file holds 9 and the program's 5, so an unwanted copy would show in the content.
    write(user.path() + "/Sum.ini", "[Statistics]\nA=9\n");
    QCOMPARE(ChooseTallyFolder(program.path(), user.path(), "Sum.ini"), user.path());
    QCOMPARE(FileContent(user.path() + "/Sum.ini"), QByteArray("[Statistics]\nA=9\n"));
}

// The folder's missing write bit binds only an unprivileged account, so as root the case runs
// again as nobody.
void TallyLocationTest::writableFileInReadOnlyFolderIsKept() {
    if (::geteuid() == 0) {
        // The slot's name is passed as text, so renaming the test means changing it here too.
        const int status = RunTestAsNobody(QStringLiteral("writableFileInReadOnlyFolderIsKept"));
        if (status == NobodyUnavailable)
            QSKIP("setpriv or the account nobody is missing");
        QCOMPARE(status, 0);
        return;
    }
    QTemporaryDir program;
    write(program.path() + "/Sum.ini", "[Statistics]\nA=5\n");
    // The execute bit stays, because without it the file inside could not be reached either.
    QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
    QTemporaryDir user;
    const QString chosen = ChooseTallyFolder(program.path(), user.path(), "Sum.ini");
    // Write permission returns before the result is compared: a failing QCOMPARE leaves the
    // function, and the temporary folder could then not be emptied.
    QVERIFY(QFile::setPermissions(program.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(chosen, program.path());
}

QTEST_GUILESS_MAIN(TallyLocationTest)
#include "tally_location_test.moc"
