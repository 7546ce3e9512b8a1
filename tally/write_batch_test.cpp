// A write batch changes nothing but the number of saves: the same scripted session run call
// by call and inside one batch leaves the same bytes and gives the same texts. Also how a
// batch meets failures and other programs' changes.

#include "add_sum.h"
#include "file_report.h"
#include "mRWINI.h"
#include "report.h"
#include "temporary_tally.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

#include <sys/stat.h>

namespace {

// Runs script: a letter records its answer, "r" refreshes the report, "n" saves a note.
// Returns what the calls gave, in order.
QStringList runScript(const QString &script) {
    QStringList results;
    for (const QChar step : script) {
        if (step == u'r') {
            const ReportTexts texts = RefreshReport(QStringLiteral("AB"));
            results << texts.report << texts.lastInput;
        } else if (step == u'n') {
            mRWINI::WriteIni(QStringLiteral("Note"), QStringLiteral("Note"),
                             QStringLiteral("note %1").arg(results.size()));
        } else {
            const StoreStatus status = AddSum(quint8(step.unicode() - 64));
            results << (status.ok() ? QStringLiteral("recorded")
                                    : QStringLiteral("refused: code %1, %2")
                                          .arg(int(status.code))
                                          .arg(status.detail));
        }
    }
    return results;
}

QString longScript() {
    QString script;
    for (int i = 0; i < 1000; ++i)
        script += QChar(u'A' + (i * 7 + i / 3) % 4) + QString(i % 97 == 0 ? "rn" : "");
    return script + u'r';
}

} // namespace

class WriteBatchTest : public QObject {
    Q_OBJECT

private slots:
    void batchLeavesTheSameBytes_data();
    void batchLeavesTheSameBytes();
    void batchSavesOnce();
    void failedSaveCountsTheAnswers();
    void changeOfAnotherProgramIsKept();
    void tornFileIsReadAgain_data();
    void tornFileIsReadAgain();
    void saveFilterWritesWhatItGives();
};

void WriteBatchTest::batchLeavesTheSameBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("script");

    const QByteArray missing = "<missing>";
    QTest::newRow("first run") << missing << "rn";
    QTest::newRow("first answers") << missing << "AABCDr";
    QTest::newRow("CR LF and comments")
        << QByteArray("; room 3\r\n[Statistics]\r\nA=5\r\n\r\n[Memory]\r\nLastChoices=A\r\n")
        << "ABrBn";
    QTest::newRow("count at the limit") << QByteArray("[Statistics]\nA=ZIK0ZJ\nB=1\n") << "AABrA";
    QTest::newRow("count not a numeral") << QByteArray("[Statistics]\nC=+5\n") << "CCrD";
    QTest::newRow("duplicated sections")
        << QByteArray("[Memory]\nLastChoices=\n[Statistics]\nA=1\n[Memory]\nLastChoices=B\n")
        << "rABr";
    QTest::newRow("other choice numbers") << QByteArray("[Statistics]\nA=1\n") << "E[Zr";
    QTest::newRow("empty values") << QByteArray("[Statistics]\nA=\nB=\n[Note]\nNote=\n") << "rBr";
    QTest::newRow("1,000 answers") << QByteArray("[Statistics]\nA=ZZ\n") << longScript();
}

void WriteBatchTest::batchLeavesTheSameBytes() {
    QFETCH(QByteArray, before);
    QFETCH(QString, script);

    TemporaryTally callByCall;
    if (before != "<missing>")
        callByCall.setContent(before);
    const QStringList expected = runScript(script);
    const QByteArray expectedContent = callByCall.content();

    TemporaryTally batched;
    if (before != "<missing>")
        batched.setContent(before);
    QStringList results;
    {
        mRWINI::Batch batch;
        results = runScript(script);
        QCOMPARE(batched.content(), before);
    }
    QCOMPARE(results, expected);
    QCOMPARE(batched.content(), expectedContent);
}

void WriteBatchTest::batchSavesOnce() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=1\n");
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(tally.path()).constData(), &before), 0);
    mRWINI::Batch batch;
    {
        mRWINI::Batch inner;
        runScript(QStringLiteral("ABCD"));
        QCOMPARE(inner.finish().outcome, mRWINI::Batch::Outcome::Nested);
    }
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=1\n"));
    QCOMPARE(batch.finish().outcome, mRWINI::Batch::Outcome::Saved);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=2\nB=1\nC=1\nD=1\n"
                                         "[Memory]\nLastChoices=ABCD\n"));
    {
        mRWINI::Batch unchanged;
        RefreshReport(QString());
        QCOMPARE(unchanged.finish().outcome, mRWINI::Batch::Outcome::Unchanged);
    }
}

void WriteBatchTest::failedSaveCountsTheAnswers() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=1\n");
    QVERIFY(QFile::setPermissions(tally.path(), QFile::ReadOwner | QFile::ReadUser));
    mRWINI::Batch batch;
    runScript(QStringLiteral("ABAn"));
    const mRWINI::Batch::Result result = batch.finish();
    QCOMPARE(result.outcome, mRWINI::Batch::Outcome::Failed);
    QCOMPARE(result.status.path, tally.path());
    QCOMPARE(result.unsavedAnswers, 3);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=1\n"));
}

// Another program's change that comes between the batch's read and its save is kept, and
// the batch's answers are recorded onto it.
void WriteBatchTest::changeOfAnotherProgramIsKept() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=1\n");
    mRWINI::Batch batch;
    runScript(QStringLiteral("AB"));
    tally.setContent("[Statistics]\nA=57\nB=3\n[Memory]\nLastChoices=C\n");
    const mRWINI::Batch::Result result = batch.finish();
    QCOMPARE(result.outcome, mRWINI::Batch::Outcome::Remade);
    QVERIFY(result.status.ok());
    QCOMPARE(result.unsavedAnswers, 0);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=58\nB=4\n[Memory]\nLastChoices=CAB\n"));
}

// A file caught between another program's truncation and its write is read again rather
// than taken for a file without counts.
// Reports of other files in between, each through a store of its own, leave the window's store
// knowing that its file had counts.
void WriteBatchTest::tornFileIsReadAgain_data() {
    QTest::addColumn<int>("otherFiles");
    QTest::newRow("nothing in between") << 0;
    QTest::newRow("a summary of 100 other files in between") << 100;
}

void WriteBatchTest::tornFileIsReadAgain() {
    QFETCH(int, otherFiles);
    QTemporaryDir others;
    for (int i = 0; i < otherFiles; ++i) {
        QFile other(others.filePath(QStringLiteral("第%1题.ini").arg(i + 1)));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[Statistics]\nA=1\n");
    }
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=57\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n");
    RefreshReport(QString());
    for (int i = 0; i < otherFiles; ++i)
        QVERIFY(ReportOfFile(others.filePath(QStringLiteral("第%1题.ini").arg(i + 1))).texts);
    QCOMPARE(mRWINI::IniPath(QStringLiteral("Sum")), tally.path());
    // The rewrite of another program: the counts are gone for a moment, the note is there.
    tally.setContent("[Note]\nNote=\n");
    // The rewrite lands while the store pauses between its reads.
    std::thread writer([&] {
        QThread::msleep(10);
        tally.setContent("[Statistics]\nA=57\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n");
    });
    AddSum(1);
    writer.join();
    QCOMPARE(tally.content(),
             QByteArray("[Statistics]\nA=58\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=AA\n"));
}

// A save filter (a shared tally's outbox) sees the file as the save read it and what the
// changes made, and what it gives is what the file and the result hold; a batch that changes
// nothing saves nothing and asks no filter.
void WriteBatchTest::saveFilterWritesWhatItGives() {
    TemporaryTally tally;
    tally.setContent("[Statistics]\nA=1\n");
    QList<QByteArray> seen;
    tally.store().setSaveFilter([&](const QByteArray &read, const QByteArray &content) {
        seen << read << content;
        return content + "[Outbox]\n1=x\n";
    });
    mRWINI::Batch batch;
    AddSum(2);
    const mRWINI::Batch::Result result = batch.finish();
    QCOMPARE(seen, (QList<QByteArray>{"[Statistics]\nA=1\n",
                                      "[Statistics]\nA=1\nB=1\n[Memory]\nLastChoices=B\n"}));
    QCOMPARE(tally.content(),
             QByteArray("[Statistics]\nA=1\nB=1\n[Memory]\nLastChoices=B\n[Outbox]\n1=x\n"));
    QCOMPARE(result.file.content, tally.content());
    seen.clear();
    { const mRWINI::Batch unchanged; }
    QVERIFY(seen.isEmpty());
}

QTEST_GUILESS_MAIN(WriteBatchTest)
#include "write_batch_test.moc"
