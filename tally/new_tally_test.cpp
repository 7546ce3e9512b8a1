/*
 * Runs StartNewTally and the functions for archive names on temporary tallies and checks what is
 * left on disk. A fixed moment makes the archive names predictable. Tests that need the batch's
 * outcome, or a change of the file before the reset is saved, open a batch and finish it
 * themselves; the others read the result straight after the call.
 */
#include "new_tally.h"

#include "mRWINI.h"
#include "run_as_nobody.h"
#include "shared/shared_history.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// Its stamp is 20261222-093000, which the expected names below spell out.
const QDateTime morning(QDate(2026, 12, 22), QTime(9, 30, 0));

} // namespace

class NewTallyTest : public QObject {
    Q_OBJECT

private slots:
    void archiveNames_data();
    void archiveNames();
    void archivesThenResets();
    void operatorsRunsGoOnInTheNewTally();
    void aSharedFileStaysSharedAndItsArchiveDoesNot();
    void archiveKeepsTheTallysMode();
    void changeBeforeTheResetIsArchivedToo();
    void resetOfAReadOnlyFileFails();
    void unwritableFolderResetsNothing();
    void archivesNamedBesideTheirItem_data();
    void archivesNamedBesideTheirItem();
};

using Pairs = QList<std::pair<QString, QString>>;
// The rows pass through QVariant, which needs the type declared. The alias is needed because the
// macro would take the comma inside the pair for the end of its argument.
Q_DECLARE_METATYPE(Pairs)

// Files named together for a table: an archive of an item beside that item is counted twice.
void NewTallyTest::archivesNamedBesideTheirItem_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<Pairs>("found");
    // The function compares paths as text and does not look at the disk, so none of these files
    // has to exist.
    const QString archive = QStringLiteral("/t/归档/第1题-20261224-040618.ini");
    QTest::newRow("an archive beside its item")
        << QStringList{"/t/第1题.ini", archive} << Pairs{{archive, "/t/第1题.ini"}};
    // The number after the stamp is removed with it, so this name leads to 第1题 as well.
    QTest::newRow("a second archive of one second")
        << QStringList{"/t/第1题.ini", "/t/归档/第1题-20261224-040618-2.ini"}
        << Pairs{{"/t/归档/第1题-20261224-040618-2.ini", "/t/第1题.ini"}};
    // The archive is compared with itself too, but its own base name still has the stamp and so
    // does not match the item's.
    QTest::newRow("an archive alone") << QStringList{archive} << Pairs();
    QTest::newRow("another item's archive") << QStringList{"/t/第2题.ini", archive} << Pairs();
    QTest::newRow("not in an archive folder")
        << QStringList{"/t/第1题.ini", "/t/其他/第1题-20261224-040618.ini"} << Pairs();
    // The base names are equal here, yet a file without a stamp is passed over before that
    // comparison.
    QTest::newRow("no time stamp: not an archive")
        << QStringList{"/t/第1题.ini", "/t/归档/第1题.ini"} << Pairs();
    // The item must lie in the folder directly above the archive's: /t, not /u.
    QTest::newRow("the item of another folder") << QStringList{"/u/第1题.ini", archive} << Pairs();
}

void NewTallyTest::archivesNamedBesideTheirItem() {
    QFETCH(QStringList, files);
    QFETCH(Pairs, found);
    QCOMPARE(ArchivesNamedBesideTheirItem(files), found);
}

void NewTallyTest::archiveNames_data() {
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::newRow("free name") << QStringList() << "Sum-20261222-093000.ini";
    QTest::newRow("name taken") << QStringList{"Sum-20261222-093000.ini"}
                                << "Sum-20261222-093000-2.ini";
    QTest::newRow("two taken") << QStringList{"Sum-20261222-093000.ini",
                                              "Sum-20261222-093000-2.ini"}
                               << "Sum-20261222-093000-3.ini";
}

void NewTallyTest::archiveNames() {
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    TemporaryTally tally;
    // ArchivePath only picks a name and makes no folder, so the test has to make it for the taken
    // files.
    QDir(tally.folder()).mkdir(QStringLiteral("归档"));
    // Opening for writing creates the file, and an empty one is enough to take the name.
    for (const QString &file : taken)
        QFile(tally.folder() + QStringLiteral("/归档/") + file).open(QIODevice::WriteOnly);
    QCOMPARE(ArchivePath(tally.path(), morning), tally.folder() + QStringLiteral("/归档/") + name);
}

void NewTallyTest::archivesThenResets() {
    TemporaryTally tally;
    // The comment line, the count of E and the filled note show that the archive holds the file's
    // own bytes, not just the entries a new tally has, and that the reset drops them.
    const QByteArray old = "; room 3\n[Statistics]\nA=5\nB=2\nE=1\n[Memory]\nLastChoices=ABE\n"
                           "[Note]\nNote=item 3\n";
    tally.setContent(old);
    // With no batch open here, the change has run by the time the call returns, so the result can
    // be copied at once.
    const NewTallyResult result = *StartNewTally(tally.path(), morning);
    QVERIFY(result.status.ok());
    QCOMPARE(result.archives,
             QStringList{tally.folder() + QStringLiteral("/归档/Sum-20261222-093000.ini")});
    QCOMPARE(FileContent(result.archives[0]), old);
    QCOMPARE(tally.content(), FirstRunContent());
}

// The runs of open windows and those waiting for the log go on in the new tally, whose
// windows log them; the archive keeps none, which its own window would take for its own.
void NewTallyTest::operatorsRunsGoOnInTheNewTally() {
    TemporaryTally tally;
    // The section stands between two others, so the archive shows it cut out with its neighbours
    // closing up, while the new tally has it after the first content.
    const QByteArray runs = "[Operators]\nrun-1=0;x;Sum.ini;0;0;0;0;0;3;4;0;0;0;0;0;0;\n";
    tally.setContent("[Statistics]\nA=3\n" + runs + "[Note]\nNote=\n");
    const NewTallyResult result = *StartNewTally(tally.path(), morning);
    QVERIFY(result.status.ok());
    QCOMPARE(FileContent(result.archives[0]), QByteArray("[Statistics]\nA=3\n[Note]\nNote=\n"));
    QCOMPARE(tally.content(), FirstRunContent() + runs);
}

// The new tally is a client of its own in the same shared tally and takes the waiting events
// along, to be sent first under their id; the archive joins nothing, and shared again to that
// tally it would count nothing twice.
void NewTallyTest::aSharedFileStaysSharedAndItsArchiveDoesNot() {
    TemporaryTally tally;
    const QByteArray client = "5b1c2b8e-6a3f-4c8e-9a51-0d2f1e3c4b5a";
    // One waiting event: its number 4, its id, one answer for A and none for B to D, and the
    // client it belongs to.
    const QByteArray waiting = "4=11111111-1111-4111-8111-111111111111,1,0,0,0," + client + "\n";
    tally.setContent("[Statistics]\nA=5\nB=2\nC=0\nD=0\n[Shared]\nService=office\nTally=第1题\n"
                     "Client=" +
                     client + "\nPlace=here\nSequence=4\n[Outbox]\n" + waiting);
    const NewTallyResult result = *StartNewTally(tally.path(), morning);
    QCOMPARE(result.archives.size(), 1);
    const QByteArray archive = FileContent(result.archives[0]);
    QVERIFY(!ReadSharedSetting(archive));
    QVERIFY(!archive.contains("[Outbox]"));
    // What the archive keeps of the sharing is a history entry: the old client, its counts of 5,
    // 2, 0 and 0, and the service and tally joined as "office/第1题".
    QCOMPARE(ReadSharedHistory(archive),
             (QList<EarlierClient>{
                 {QString::fromLatin1(client), {5, 2, 0, 0}, QStringLiteral("office/第1题")}}));
    QVERIFY(archive.startsWith("[Statistics]\nA=5\nB=2\n"));
    const QByteArray fresh = tally.content();
    const std::optional<SharedSetting> setting = ReadSharedSetting(fresh);
    QVERIFY(setting);
    // The new client starts its own sequence at 0, and its place comes from the file's path, no
    // longer the "here" of the old setting.
    QVERIFY(setting->client != QString::fromLatin1(client));
    QCOMPARE(setting->tally, QStringLiteral("第1题"));
    QCOMPARE(setting->sequence, 0);
    QCOMPARE(setting->place, PlaceOf(tally.path()));
    QCOMPARE(CountsIn(fresh), (std::array<qint64, 4>{}));
    QVERIFY(ReadSharedHistory(fresh).isEmpty());
    // The waiting event keeps its number 4, its id and the old client, although the new client's
    // sequence starts again.
    QCOMPARE(ReadOutbox(fresh),
             (QList<OutboxEvent>{{4,
                                  QStringLiteral("11111111-1111-4111-8111-111111111111"),
                                  {1, 0, 0, 0},
                                  QString::fromLatin1(client)}}));
    // Only the start is compared, since the sections for sharing are in the file too.
    QVERIFY(fresh.startsWith(FirstRunContent()));
}

// The archive is as private as the tally, whatever the umask.
void NewTallyTest::archiveKeepsTheTallysMode() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    QCOMPARE(::chmod(QFile::encodeName(tally.path()).constData(), 0600), 0);
    // A umask of 0 takes no bits away, so an archive of mode 0600 must have got it from the tally.
    // The umask belongs to the whole process and is put back before the first check, because a
    // failing check leaves the function.
    const mode_t saved = ::umask(0);
    const NewTallyResult result = *StartNewTally(tally.path(), morning);
    ::umask(saved);
    QCOMPARE(result.archives.size(), 1);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(result.archives[0]).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0600);
}

// Another program's change between the archive and the reset is archived too, never lost.
void NewTallyTest::changeBeforeTheResetIsArchivedToo() {
    TemporaryTally tally;
    const QByteArray first = "[Statistics]\nA=5\n";
    const QByteArray other = "[Statistics]\nA=7\nB=1\n";
    tally.setContent(first);
    std::shared_ptr<const NewTallyResult> result;
    mRWINI::Batch::Outcome outcome;
    {
        // The open batch holds the reset back: the first content is archived by the call, the file
        // is then overwritten, and finish() finds that change and runs the whole step again.
        mRWINI::Batch batch;
        result = StartNewTally(tally.path(), morning);
        tally.setContent(other);
        outcome = batch.finish().outcome;
    }
    QCOMPARE(outcome, mRWINI::Batch::Outcome::Remade);
    // Both runs use the same moment, so the second finds the first archive's name taken and gets
    // "-2".
    QCOMPARE(result->archives,
             (QStringList{tally.folder() + QStringLiteral("/归档/Sum-20261222-093000.ini"),
                          tally.folder() + QStringLiteral("/归档/Sum-20261222-093000-2.ini")}));
    QCOMPARE(FileContent(result->archives[0]), first);
    QCOMPARE(FileContent(result->archives[1]), other);
    QCOMPARE(tally.content(), FirstRunContent());
}

// A tally file with its read-only mark is archived, but its reset fails with the batch.
void NewTallyTest::resetOfAReadOnlyFileFails() {
    TemporaryTally tally;
    const QByteArray old = "[Statistics]\nA=5\n";
    tally.setContent(old);
    // Only the file is read-only; its folder can still take the archive.
    QCOMPARE(::chmod(QFile::encodeName(tally.path()).constData(), 0444), 0);
    std::shared_ptr<const NewTallyResult> result;
    mRWINI::Batch::Outcome outcome;
    {
        mRWINI::Batch batch;
        result = StartNewTally(tally.path(), morning);
        outcome = batch.finish().outcome;
    }
    QCOMPARE(outcome, mRWINI::Batch::Outcome::Failed);
    // The archive is written before the reset is saved, so it stays although the tally keeps its
    // old counts.
    QCOMPARE(result->archives.size(), 1);
    QCOMPARE(FileContent(result->archives[0]), old);
    QCOMPARE(tally.content(), old);
}

// A folder's missing write bit binds only an unprivileged account: as root the case runs
// again as nobody.
void NewTallyTest::unwritableFolderResetsNothing() {
    // The child process runs this same function as nobody and gets past this branch; its exit
    // status of 0 is the pass, and the root process stops here.
    if (::geteuid() == 0) {
        const int status = RunTestAsNobody(QStringLiteral("unwritableFolderResetsNothing"));
        if (status == NobodyUnavailable)
            QSKIP("setpriv or the account nobody is missing");
        QCOMPARE(status, 0);
        return;
    }
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    // The read and search bits stay, so the tally can still be read; what fails is making the
    // archive folder.
    QVERIFY(QFile::setPermissions(tally.folder(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::ExeUser));
    const NewTallyResult result = *StartNewTally(tally.path(), morning);
    // The write bit comes back before the result is checked, so that a failing check does not
    // leave a folder whose files cannot be removed.
    QVERIFY(QFile::setPermissions(tally.folder(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadUser |
                                                      QFile::WriteUser | QFile::ExeUser));
    QVERIFY(result.archives.isEmpty());
    // mkdir's error reaches the result as this code, and the change ends before an archive is
    // named or the tally written.
    QCOMPARE(result.status.code, StoreStatus::Code::NoPermission);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=5\n"));
    // No partly written file is left beside the tally either.
    QCOMPARE(QDir(tally.folder()).entryList(QDir::Files), QStringList{"Sum.ini"});
}

QTEST_GUILESS_MAIN(NewTallyTest)
#include "new_tally_test.moc"
