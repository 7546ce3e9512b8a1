/*
 * Feeds RecordedEntries tally contents as literal bytes together with a list of entry ids, and
 * compares the ids that come back, so no tally file is touched.
 */
#include "recovery/recovery_mark.h"

#include <QTest>

// Which entries a tally's mark says are recorded: the one it names by id, never one by name.
class RecoveryMarkTest : public QObject {
    Q_OBJECT

private slots:
    void recordedEntries_data();
    void recordedEntries();
};

void RecoveryMarkTest::recordedEntries_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("recorded");
    const QByteArray counts = "[Statistics]\nA=1\nB=0\nC=0\nD=0\n";
    QTest::newRow("the marked entry only") << counts + "[Recovery]\nRecorded=x\n"
                                           << QStringList{"y", "x"} << QStringList{"x"};
    QTest::newRow("no mark: a file of 1.1.21") << counts << QStringList{"x"} << QStringList();
    QTest::newRow("a mark of an entry that is gone") << counts + "[Recovery]\nRecorded=x\n"
                                                     << QStringList{"y"} << QStringList();
    // Both sides are empty here, so a plain comparison of id and mark would match; the row holds
    // the rule that an empty id matches nothing.
    QTest::newRow("an empty mark never matches an entry of 1.1.21, which has no id")
        << counts + "[Recovery]\nRecorded=\n"
        << QStringList{""} << QStringList();
    // The id and the key both fit, and just the section differs, so a search for the key across
    // the whole content would fail this row.
    QTest::newRow("a Recorded key of another section") << counts + "[Note]\nRecorded=x\n"
                                                       << QStringList{"x"} << QStringList();
}

void RecoveryMarkTest::recordedEntries() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, recorded);
    QList<RecoveryEntry> entries;
    // The entries differ in nothing but their id, so a match by letters could not pass the first
    // row.
    for (const QString &id : ids) {
        RecoveryEntry entry;
        entry.letters = QStringLiteral("AB");
        entry.id = id;
        entries << entry;
    }
    QStringList found;
    for (const RecoveryEntry &entry : RecordedEntries(entries, content))
        found << entry.id;
    QCOMPARE(found, recorded);
}

QTEST_GUILESS_MAIN(RecoveryMarkTest)
#include "recovery_mark_test.moc"
