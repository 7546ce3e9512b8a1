#include "recovery/recovery_file.h"

#include "failing_call.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

RecoveryEntry entryOf(const QString &tally, const QString &letters) {
    return {tally, QDateTime(QDate(2026, 12, 24), QTime(4, 6, 18)), letters, std::nullopt, {}, {},
            {}};
}

// Claims a file for entry in folder and writes entry to it; the path.
QString kept(const QString &folder, RecoveryEntry entry) {
    StoreStatus status;
    const std::optional<QString> path = ClaimRecoveryFile(folder, entry, &status);
    if (!path)
        qFatal("claim failed: %d", int(status.code));
    entry.file = *path;
    if (!WriteRecoveryFile(*path, entry).replaced())
        qFatal("write failed");
    return *path;
}

QStringList lettersOf(const QList<RecoveryEntry> &entries) {
    QStringList letters;
    for (const RecoveryEntry &entry : entries)
        letters << entry.letters;
    return letters;
}

} // namespace

// Entries on disk: names that never clash, what is offered again, and what ends an entry when
// its file cannot be deleted.
class RecoveryFileTest : public QObject {
    Q_OBJECT

private slots:
    void twoRunsFailingInTheSameSecondKeepTheirOwnFiles();
    void onlyUnrecordedEntriesOfTheTallyAreOffered();
    void endingAnEntry_data();
    void endingAnEntry();
    void aFolderThatRefusesTheFileIsReported();
    void theGroupIsKeptWithTheAnswers_data();
    void theGroupIsKeptWithTheAnswers();
};

void RecoveryFileTest::theGroupIsKeptWithTheAnswers_data() {
    QTest::addColumn<int>("group");
    QTest::newRow("the upper group") << int(AnswerGroup::Upper);
    QTest::newRow("the lower group") << int(AnswerGroup::Lower);
    QTest::newRow("none, as an entry of 1.1.21") << int(AnswerGroup::None);
}

void RecoveryFileTest::theGroupIsKeptWithTheAnswers() {
    QFETCH(int, group);
    QTemporaryDir dir;
    RecoveryEntry entry = entryOf(QStringLiteral("/t/Sum.ini"), "AB");
    entry.group = AnswerGroup(group);
    const QString path = kept(dir.path(), entry);
    QCOMPARE(FileContent(path).contains("分组="), group != int(AnswerGroup::None));
    const QList<RecoveryEntry> found = FindRecoveryEntries(dir.path(), "/t/Sum.ini");
    QCOMPARE(found.size(), 1);
    QCOMPARE(int(found.first().group), group);
}

// Two windows on tallies of one base name fail in the same second: each claims a name of its
// own, so neither entry replaces the other.
void RecoveryFileTest::twoRunsFailingInTheSameSecondKeepTheirOwnFiles() {
    QTemporaryDir dir;
    const QString first = kept(dir.path(), entryOf(QStringLiteral("/one/Sum.ini"), "AB"));
    const QString second = kept(dir.path(), entryOf(QStringLiteral("/two/Sum.ini"), "CD"));
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Sum-20261224-040618.txt"));
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Sum-20261224-040618-2.txt"));
    QCOMPARE(lettersOf(FindRecoveryEntries(dir.path(), "/one/Sum.ini")), QStringList{"AB"});
    QCOMPARE(lettersOf(FindRecoveryEntries(dir.path(), "/two/Sum.ini")), QStringList{"CD"});
}

void RecoveryFileTest::onlyUnrecordedEntriesOfTheTallyAreOffered() {
    QTemporaryDir dir;
    const QString tally = QStringLiteral("/t/Sum.ini");
    kept(dir.path(), entryOf(tally, "A"));
    RecoveryEntry recorded = entryOf(tally, "B");
    recorded.recorded = QDateTime::currentDateTime();
    kept(dir.path(), recorded);
    kept(dir.path(), entryOf(QStringLiteral("/other/Sum.ini"), "C"));
    // A name claimed by a run killed before it wrote the entry, and a file that is no entry.
    StoreStatus status;
    QVERIFY(ClaimRecoveryFile(dir.path(), entryOf(tally, "D"), &status));
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("答案=E\n");
    other.close();
    QCOMPARE(lettersOf(FindRecoveryEntries(dir.path(), tally)), QStringList{"A"});
}

// Deleting the file ends an entry; where the unlink fails, the entry is marked recorded inside
// and not offered again; where that fails too, the reason comes back and it is offered again.
void RecoveryFileTest::endingAnEntry_data() {
    QTest::addColumn<bool>("failUnlink");
    QTest::addColumn<bool>("failRename");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("fileStays");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("deleted") << false << false << true << false << QStringList();
    QTest::newRow("cannot be deleted: marked recorded")
        << true << false << true << true << QStringList();
    QTest::newRow("neither deleted nor marked")
        << true << true << false << true << QStringList{"AB"};
}

void RecoveryFileTest::endingAnEntry() {
    QFETCH(bool, failUnlink);
    QFETCH(bool, failRename);
    QFETCH(bool, ok);
    QFETCH(bool, fileStays);
    QFETCH(QStringList, offered);
    QTemporaryDir dir;
    const QString tally = QStringLiteral("/t/Sum.ini");
    kept(dir.path(), entryOf(tally, "AB"));
    const RecoveryEntry entry = FindRecoveryEntries(dir.path(), tally).value(0);
    StoreStatus ended;
    {
        const FailNthCall<&SystemCalls::unlink> unlink(failUnlink ? 1 : 0, EIO);
        const FailNthCall<&SystemCalls::rename> rename(failRename ? 1 : 0, EIO);
        ended = EndRecoveryEntry(entry, QDateTime::currentDateTime());
    }
    QCOMPARE(ended.ok(), ok);
    if (!ok) {
        QCOMPARE(ended.code, StoreStatus::Code::System);
        QCOMPARE(ended.path, entry.file);
    }
    QCOMPARE(QFile::exists(entry.file), fileStays);
    QCOMPARE(lettersOf(FindRecoveryEntries(dir.path(), tally)), offered);
}

void RecoveryFileTest::aFolderThatRefusesTheFileIsReported() {
    QTemporaryDir dir;
    StoreStatus status;
    const FailNthCall<&SystemCalls::open> open(1, EACCES);
    QVERIFY(!ClaimRecoveryFile(dir.path(), entryOf(QStringLiteral("/t/Sum.ini"), "A"), &status));
    QCOMPARE(status.code, StoreStatus::Code::NoPermission);
    QVERIFY(status.path.endsWith(QStringLiteral("Sum-20261224-040618.txt")));
}

QTEST_GUILESS_MAIN(RecoveryFileTest)
#include "recovery_file_test.moc"
