// Every system call of the store failed once, in turn, during a scripted session (see Script),
// the lock taken at its start and the recovery file kept after every event as the window keeps
// it. Whatever fails, every answer ends in the file
// exactly once, or is still held (and so named to the operator, and in the recovery file a next
// start offers) when the last save is the one that failed, and every failure reaches the window as
// a status with a code and the tally's path. The session runs as the program runs it (under the
// tally lock, saving as the lock allows), and with each way of saving.

#include "failing_call.h"
#include "fake_input_window.h"
#include "recovery/recovery_keeper.h"
#include "recovery/recovery_mark.h"
#include "save_mode.h"
#include "tally_lock.h"
#include "temporary_tally.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

namespace {

const QByteArray before = "[Statistics]\nA=5\nB=0\nC=0\nD=1\n[Memory]\nLastChoices=DA\n"
                          "[Note]\nNote=old\n";

// One entry of the table failed for the lifetime of the object.
class Injection {
public:
    virtual ~Injection() = default;
    virtual int calls() const = 0;
};

template <auto Entry> class InjectionOf : public Injection {
public:
    InjectionOf(int nth, int error)
        : fail_(nth, error) {}
    int calls() const override { return fail_.calls(); }

private:
    FailNthCall<Entry> fail_;
};

template <auto Entry> std::unique_ptr<Injection> inject(int nth, int error) {
    return std::make_unique<InjectionOf<Entry>>(nth, error);
}

// The nth pwrite writes half of its bytes and the one after it fails: a write stopped midway.
class ShortWriteInjection : public Injection {
public:
    ShortWriteInjection(int nth, int error)
        : stop_(nth, 1, error) {}
    int calls() const override { return stop_.calls(); }

private:
    ShortWriteNthCall stop_;
};

std::unique_ptr<Injection> injectShortWrite(int nth, int error) {
    return std::make_unique<ShortWriteInjection>(nth, error);
}

struct Call {
    const char *name;
    int error;
    std::unique_ptr<Injection> (*inject)(int nth, int error);
};

// Every entry of the seam, each with the errno its failure most plausibly has.
const Call calls[] = {
    {"open", EIO, &inject<&SystemCalls::open>},
    {"close", EIO, &inject<&SystemCalls::close>},
    {"read", EIO, &inject<&SystemCalls::read>},
    {"pread", EIO, &inject<&SystemCalls::pread>},
    {"pwrite", ENOSPC, &inject<&SystemCalls::pwrite>},
    {"pwrite half, then fails", ENOSPC, &injectShortWrite},
    {"fsync", EIO, &inject<&SystemCalls::fsync>},
    {"ftruncate", EIO, &inject<&SystemCalls::ftruncate>},
    {"fallocate", ENOSPC, &inject<&SystemCalls::fallocate>},
    {"rename", EIO, &inject<&SystemCalls::rename>},
    {"unlink", EIO, &inject<&SystemCalls::unlink>},
    {"linkat", EIO, &inject<&SystemCalls::linkat>},
    {"fchmod", EPERM, &inject<&SystemCalls::fchmod>},
    {"fchown", EPERM, &inject<&SystemCalls::fchown>},
    {"flock", ENOLCK, &inject<&SystemCalls::flock>},
    {"fstat", EIO, &inject<&SystemCalls::fstat>},
    {"lstat", EIO, &inject<&SystemCalls::lstat>},
    {"stat", EIO, &inject<&SystemCalls::stat>},
    {"faccessat", EACCES, &inject<&SystemCalls::faccessat>},
    {"readlink", EIO, &inject<&SystemCalls::readlink>},
};

const Call &callNamed(const QByteArray &name) {
    for (const Call &call : calls) {
        if (name == call.name)
            return call;
    }
    qFatal("no call %s", name.constData());
}

// What one session left: the file, and what the window was told.
struct Session {
    QByteArray file;
    QString unsaved;
    QList<mRWINI::Batch::Result> results;
    // The lock refused the start, as the program would: nothing was typed.
    bool refused = false;
    // The recovery entries a next start would offer, and whether the operator was told that
    // the held answers are in memory only, or that an entry could not be ended.
    QList<RecoveryEntry> offered;
    bool recoveryProblemSaid = false;
    // Whether anything is held at the end: answers, or the note alone.
    bool held = false;
};

// How the session saves: as the program does under its lock, or in one way throughout.
enum class Saving { UnderTheLock, Replace, ReplaceUnlocked, InPlace };

// The scripts a session types. Typed: three answers committed one by one, a note, an empty
// commit and the close. ReadOnlyMidway: an answer saved, then the file read-only (its mark
// binds root too) for two answers that are held and kept in the recovery file, then writable
// again for a commit that saves them and ends the recovery file.
enum class Script { Typed, ReadOnlyMidway };

void setReadOnly(const TemporaryTally &tally, bool readOnly) {
    QFile::setPermissions(tally.path(),
                          readOnly ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
}

// The entries a next start offers: those the file does not mark as recorded.
QList<RecoveryEntry> offeredAtStart(const QString &recovery, const TemporaryTally &tally) {
    QList<RecoveryEntry> entries = FindRecoveryEntries(recovery, tally.path());
    for (const RecoveryEntry &recorded : RecordedEntries(entries, tally.content()))
        entries.removeAll(recorded);
    return entries;
}

Session typeSession(const TemporaryTally &tally, Script script) {
    FakeInputWindow window;
    const QString recovery = tally.folder() + QStringLiteral("/未保存");
    RecoveryKeeper keeper(recovery, tally.path());
    bool problemSaid = false;
    window.afterEvent = [&] {
        keeper.keep(window.controller.held(), window.note);
        window.controller.history().heldKeptIn(keeper.entryId());
        problemSaid = problemSaid || keeper.problem() || keeper.endProblem();
    };
    window.controller.text1Changed();
    for (const QString &answer : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        if (script == Script::ReadOnlyMidway && answer == QStringLiteral("b"))
            setReadOnly(tally, true);
        window.type(answer);
        window.controller.keyDown(13);
    }
    setReadOnly(tally, false);
    window.note = QStringLiteral("new note");
    window.controller.saveNote();
    window.controller.CommitInput();
    window.controller.CommitInput();
    return {tally.content(),
            window.controller.unsavedAnswers(),
            window.results,
            false,
            offeredAtStart(recovery, tally),
            problemSaid,
            !window.controller.held().isEmpty()};
}

Session runSession(TemporaryTally &tally, Saving saving, Script script = Script::Typed) {
    TallyStore &store = tally.store();
    switch (saving) {
    case Saving::UnderTheLock: {
        TallyLock lock(tally.path());
        const std::optional<SaveMode> mode = SaveModeFor(lock.outcome());
        if (!mode)
            return {tally.content(), {}, {}, true, {}, false, false};
        store.setSaveMode(*mode);
        store.setRenameFollower(&lock);
        Session session = typeSession(tally, script);
        store.setRenameFollower(nullptr);
        return session;
    }
    case Saving::Replace:
        store.setSaveMode(SaveMode::Replace);
        break;
    case Saving::ReplaceUnlocked:
        store.setSaveMode(SaveMode::ReplaceUnlocked);
        break;
    case Saving::InPlace:
        store.setSaveMode(SaveMode::InPlace);
        break;
    }
    return typeSession(tally, script);
}

const std::pair<const char *, Saving> savings[] = {
    {"under the lock", Saving::UnderTheLock},
    {"replace", Saving::Replace},
    {"unique temporary", Saving::ReplaceUnlocked},
    {"in place", Saving::InPlace},
};

int countIn(const QByteArray &file, char letter) {
    const QRegularExpression count(QStringLiteral("\\n%1=([0-9A-Z]+)\\n").arg(letter));
    const QRegularExpressionMatch match = count.match(QString::fromLatin1(file));
    return match.hasMatch() ? match.captured(1).toInt(nullptr, 36) : -1;
}

int runs = 0;
int runsKeepingEveryAnswer = 0;

} // namespace

class SingleFailureTest : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void everyAnswerIsSavedOrReported_data();
    void everyAnswerIsSavedOrReported();
    void writeStoppedMidwayCountsEachAnswerOnce_data();
    void writeStoppedMidwayCountsEachAnswerOnce();
    void givenUpAnswersLeaveNoTornBytes();
    void closeWritesTornSettingWhole();
    void killAtEachPointOfAHeldSave_data();
    void killAtEachPointOfAHeldSave();
};

void SingleFailureTest::cleanupTestCase() {
    qInfo("single failures: %d runs, every answer in the file once in %d, the others hold "
          "the answers of a failed last save",
          runs, runsKeepingEveryAnswer);
}

// A dry run of the session counts each entry's calls: the table fails each of them in turn.
void SingleFailureTest::everyAnswerIsSavedOrReported_data() {
    QTest::addColumn<int>("script");
    QTest::addColumn<int>("saving");
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<int>("nth");
    const std::pair<const char *, Script> scripts[] = {
        {"", Script::Typed}, {"read-only midway, ", Script::ReadOnlyMidway}};
    for (const auto &[scriptName, script] : scripts) {
        for (const auto &[savingName, saving] : savings) {
            for (const Call &call : calls) {
                int count = 0;
                {
                    TemporaryTally tally;
                    tally.setContent(before);
                    const std::unique_ptr<Injection> counting = call.inject(0, 0);
                    runSession(tally, saving, script);
                    count = counting->calls();
                }
                for (int nth = 1; nth <= count; ++nth)
                    QTest::addRow("%s%s, %s #%d", scriptName, savingName, call.name, nth)
                        << int(script) << int(saving) << QByteArray(call.name) << nth;
            }
        }
    }
}

void SingleFailureTest::everyAnswerIsSavedOrReported() {
    QFETCH(int, script);
    QFETCH(int, saving);
    QFETCH(QByteArray, call);
    QFETCH(int, nth);
    TemporaryTally tally;
    tally.setContent(before);
    Session session;
    {
        const std::unique_ptr<Injection> failing =
            callNamed(call).inject(nth, callNamed(call).error);
        session = runSession(tally, Saving(saving), Script(script));
    }
    ++runs;
    if (session.refused) {
        QCOMPARE(session.file, before);
        ++runsKeepingEveryAnswer;
        return;
    }
    // The file is whole: every count is a numeral, the memory and the note are there.
    const int saved = (countIn(session.file, 'A') - 5) + countIn(session.file, 'B') +
                      countIn(session.file, 'C') + (countIn(session.file, 'D') - 1);
    QVERIFY2(countIn(session.file, 'A') >= 5 && countIn(session.file, 'D') == 1,
             session.file.constData());
    QVERIFY2(session.file.contains("\n[Memory]\nLastChoices="), session.file.constData());
    QVERIFY2(session.file.contains("\n[Note]\nNote="), session.file.constData());
    // Each answer is in the file once, or still held.
    QCOMPARE(saved + session.unsaved.size(), 3);
    if (session.unsaved.isEmpty())
        ++runsKeepingEveryAnswer;
    for (const mRWINI::Batch::Result &result : session.results) {
        if (result.outcome != mRWINI::Batch::Outcome::Failed && !result.unconfirmed)
            continue;
        QVERIFY(!result.status.ok());
        QCOMPARE(result.status.path, tally.path());
    }
    // Held answers go in with the next event that saves: only a failure of the last save
    // leaves any, and they are what the window and the operator are told of.
    if (!session.unsaved.isEmpty())
        QCOMPARE(session.results.last().outcome, mRWINI::Batch::Outcome::Failed);
    // A next start offers exactly what is held, never saved answers, unless the operator was
    // told why not.
    if (!session.recoveryProblemSaid) {
        QStringList offered;
        for (const RecoveryEntry &entry : session.offered)
            offered << entry.letters;
        QCOMPARE(offered, session.held ? QStringList{session.unsaved} : QStringList());
    }
}

// An in-place save whose write stops halfway and whose write again fails leaves this run's own
// torn bytes: the next event writes a whole file, with each answer once, and nothing is blamed
// on another program. Each write of the session is stopped in turn.
namespace {

// Three answers committed one by one, as the operator types them.
void commitThreeAnswers(FakeInputWindow &window) {
    window.controller.text1Changed();
    for (const QString &answer : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        window.type(answer);
        window.controller.keyDown(13);
    }
}

} // namespace

void SingleFailureTest::writeStoppedMidwayCountsEachAnswerOnce_data() {
    QTest::addColumn<int>("nth");
    int count = 0;
    {
        TemporaryTally tally;
        tally.setContent(before);
        tally.store().setSaveMode(SaveMode::InPlace);
        const ShortWriteNthCall counting(0, 0, 0);
        FakeInputWindow window;
        commitThreeAnswers(window);
        count = counting.calls();
    }
    for (int nth = 1; nth <= count; ++nth)
        QTest::addRow("pwrite #%d stops halfway, its write again fails", nth) << nth;
}

void SingleFailureTest::writeStoppedMidwayCountsEachAnswerOnce() {
    QFETCH(int, nth);
    TemporaryTally tally;
    tally.setContent(before);
    tally.store().setSaveMode(SaveMode::InPlace);
    FakeInputWindow window;
    {
        const ShortWriteNthCall stopping(nth, 2, ENOSPC);
        commitThreeAnswers(window);
    }
    // The save that stopped says so, with its cause.
    QVERIFY(std::any_of(
        window.results.begin(), window.results.end(), [](const mRWINI::Batch::Result &result) {
            return result.status.code == StoreStatus::Code::Torn && result.status.error == ENOSPC;
        }));
    window.controller.CommitInput();
    QVERIFY(!window.controller.heldWaitsForOperator());
    QCOMPARE(window.controller.unsavedAnswers(), QString());
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=6\nB=1\nC=1\nD=1\n[Memory]\n"
                                         "LastChoices=DAABC\n[Note]\nNote=\n"));
}

// A save torn midway whose later saves fail too leaves the file counting answers the window
// holds. 放弃 writes the file whole again, as it was before them; while the disk stays full it
// refuses and keeps the answers, so that no given-up answer reaches a later start.
void SingleFailureTest::givenUpAnswersLeaveNoTornBytes() {
    TemporaryTally tally;
    tally.setContent(before);
    tally.store().setSaveMode(SaveMode::InPlace);
    FakeInputWindow window;
    {
        const ShortWriteNthCall stopping(1, 1000, ENOSPC);
        commitThreeAnswers(window);
        QVERIFY(std::any_of(window.results.begin(), window.results.end(),
                            [](const mRWINI::Batch::Result &result) {
                                return result.status.code == StoreStatus::Code::Torn;
                            }));
        QVERIFY(tally.content() != before);
        QCOMPARE(window.controller.held().letters, QStringLiteral("ABC"));

        QCOMPARE(window.controller.discardHeld().error, ENOSPC);
        QCOMPARE(window.controller.held().letters, QStringLiteral("ABC"));
        QVERIFY(tally.content() != before);
    }
    QVERIFY(window.controller.discardHeld().ok());
    QCOMPARE(window.controller.held().letters, QString());
    QCOMPARE(tally.content(), before);
    // Whole again, the file is the store's own: nothing more is written.
    const ShortWriteNthCall counting(0, 0, 0);
    QVERIFY(window.controller.writeTornFileWhole().ok());
    QCOMPARE(counting.calls(), 0);
}

// A torn save with no answers held (a setting) is written whole by the close.
void SingleFailureTest::closeWritesTornSettingWhole() {
    const QByteArray keyed = "[Key]\nAnswer=A\n" + before;
    TemporaryTally tally;
    tally.setContent(keyed);
    tally.store().setSaveMode(SaveMode::InPlace);
    FakeInputWindow window;
    {
        const ShortWriteNthCall stopping(1, 1000, ENOSPC);
        window.controller.handleStep(StepKind::Key, QStringLiteral("正确答案 C"), [] {
            mRWINI::WriteIni(QStringLiteral("Key"), QStringLiteral("Answer"), QStringLiteral("CD"));
        });
        QVERIFY(tally.content() != before);
        QCOMPARE(window.controller.held().letters, QString());
        QCOMPARE(window.controller.writeTornFileWhole().error, ENOSPC);
    }
    QVERIFY(window.controller.writeTornFileWhole().ok());
    QCOMPARE(tally.content(), keyed);
}

// A kill at each point of a held answer's way into the file: held and kept in its entry, saved
// by the retry, its entry ended. Whenever the run stops, the answer is in the file or offered by
// the next start, exactly once.
void SingleFailureTest::killAtEachPointOfAHeldSave_data() {
    QTest::addColumn<bool>("retried");
    QTest::addColumn<bool>("entryEnded");
    QTest::newRow("held, its entry kept") << false << false;
    QTest::newRow("saved, its entry not ended yet") << true << false;
    QTest::newRow("saved, its entry ended") << true << true;
}

void SingleFailureTest::killAtEachPointOfAHeldSave() {
    QFETCH(bool, retried);
    QFETCH(bool, entryEnded);
    TemporaryTally tally;
    tally.setContent(before);
    const QString recovery = tally.folder() + QStringLiteral("/未保存");
    RecoveryKeeper keeper(recovery, tally.path());
    FakeInputWindow window;
    bool keeping = true;
    window.afterEvent = [&] {
        if (!keeping)
            return;
        keeper.keep(window.controller.held(), window.note);
        window.controller.history().heldKeptIn(keeper.entryId());
    };
    setReadOnly(tally, true);
    window.type(QStringLiteral("b"));
    window.controller.keyDown(13);
    setReadOnly(tally, false);
    QCOMPARE(FindRecoveryEntries(recovery, tally.path()).size(), 1);
    if (retried) {
        keeping = entryEnded;
        window.controller.retrySave();
        QCOMPARE(window.controller.held().letters, QString());
    }
    int offeredB = 0;
    for (const RecoveryEntry &entry : offeredAtStart(recovery, tally))
        offeredB += int(entry.letters.count(u'B'));
    QCOMPARE(countIn(tally.content(), 'B') + offeredB, 1);
}

QTEST_GUILESS_MAIN(SingleFailureTest)
#include "single_failure_test.moc"
