#include "new_tally.h"

#include "run_as_nobody.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace {

const QDateTime morning(QDate(2026, 12, 22), QTime(9, 30, 0));

} // namespace

class NewTallyTest : public QObject {
    Q_OBJECT

private slots:
    void archiveNames_data();
    void archiveNames();
    void archivesThenResets();
    void unwritableFolderResetsNothing();
};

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
    for (const QString &file : taken)
        QFile(tally.folder() + u'/' + file).open(QIODevice::WriteOnly);
    QCOMPARE(ArchivePath(tally.path(), morning), tally.folder() + u'/' + name);
}

void NewTallyTest::archivesThenResets() {
    TemporaryTally tally;
    const QByteArray old = "; room 3\n[Statistics]\nA=5\nB=2\nE=1\n[Memory]\nLastChoices=ABE\n"
                           "[Note]\nNote=item 3\n";
    tally.setContent(old);
    const NewTallyResult result = StartNewTally(tally.path(), morning);
    QCOMPARE(result.reason, QString());
    QCOMPARE(result.archivePath, tally.folder() + QStringLiteral("/Sum-20261222-093000.ini"));
    QCOMPARE(FileContent(result.archivePath), old);
    QCOMPARE(tally.content(), FirstRunContent());
}

// A folder's missing write bit binds only an unprivileged account: as root the case runs
// again as nobody.
void NewTallyTest::unwritableFolderResetsNothing() {
    if (::geteuid() == 0) {
        const int status = RunTestAsNobody(QStringLiteral("unwritableFolderResetsNothing"));
        if (status == NobodyUnavailable)
            QSKIP("setpriv or the account nobody is missing");
        QCOMPARE(status, 0);
        return;
    }
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=5\n");
    QVERIFY(QFile::setPermissions(tally.folder(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::ExeUser));
    const NewTallyResult result = StartNewTally(tally.path(), morning);
    QVERIFY(QFile::setPermissions(tally.folder(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadUser |
                                                      QFile::WriteUser | QFile::ExeUser));
    QVERIFY(result.archivePath.isEmpty());
    QVERIFY(!result.reason.isEmpty());
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=5\n"));
    QCOMPARE(QDir(tally.folder()).entryList(QDir::Files), QStringList{"Sum.ini"});
}

QTEST_GUILESS_MAIN(NewTallyTest)
#include "new_tally_test.moc"
