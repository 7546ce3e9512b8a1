// A run's figures from its keys: time net of pauses by a fake clock, corrections, a second
// pass's slips on each side; and how the figures ride in the tally file's saves.

#include "add_sum.h"
#include "history/batched_history.h"
#include "mRWINI.h"
#include "operators/operator_run.h"
#include "operators/runs_section.h"
#include "temporary_tally.h"

#include <QTest>

namespace {

// A whole second, so the run's cutting of times to the second does not change it and start can be
// compared exactly.
const QDateTime morning = QDateTime(QDate(2027, 1, 4), QTime(8, 0));

// Runs script on run, moving now: "k" a key, "c" a correction, "+N"/"-N" the clock N seconds,
// "aN" N answers recorded, "sN" a sheet of N answers, "vM" "vX" "vV" "vO" "vU" a second pass's
// letter (matched, mismatched, the verifier's slip, the operator's, one the counts cannot move).
void play(OperatorRun &run, QDateTime &now, const QString &script) {
    // Steps are separated by spaces and played in order. A key and its effect are separate steps,
    // so "k a1" is one key that recorded one answer.
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar kind = step[0];
        const QString rest = step.mid(1);
        if (step == u"k") {
            run.key();
        } else if (step == u"c") {
            // Counts the key as well, so a script writes "c" alone and not "k c" for one
            // correction.
            run.correction();
        } else if (kind == u'+' || kind == u'-') {
            // The number is read with its sign, so "-300" sets the clock back. now belongs to the
            // caller, whose run reads it through its clock; the step itself tells the run nothing,
            // and the time counts from the next key on.
            now = now.addSecs(step.toLongLong());
        } else if (kind == u'a') {
            run.answersRecorded(rest.toLongLong());
        } else if (kind == u's') {
            run.sheetRecorded(rest.toLongLong());
        } else if (kind == u'v') {
            // Just the kind is set, since OperatorRun::verified looks at nothing else in the step.
            VerifyStep verify;
            // A letter other than M, X, V or O gives Unmovable, not U alone.
            verify.kind = rest == u"M"   ? VerifyStep::Kind::Matched
                          : rest == u"X" ? VerifyStep::Kind::Mismatched
                          : rest == u"V" ? VerifyStep::Kind::VerifierSlip
                          : rest == u"O" ? VerifyStep::Kind::OperatorSlip
                                         : VerifyStep::Kind::Unmovable;
            run.verified(verify);
        } else {
            // A misspelt step ends the program at once, so that a wrong script cannot pass as a
            // result.
            qFatal("unknown step %s", qPrintable(step));
        }
    }
}

// What a table row expects: 用时, 暂停, keys, corrections, answers, sheets, and for a second
// pass verified, mismatches, entry slips, verifier slips.
using Expected = QList<qint64>;

// Puts the figures in the order of Expected, so that one comparison covers ten numbers. The order
// here and in the table's rows must change together.
Expected expectedOf(const RunFigures &figures) {
    return {figures.activeSeconds, figures.pausedSeconds, figures.keystrokes, figures.corrections,
            figures.answers,       figures.sheets,        figures.verified,   figures.mismatches,
            figures.entrySlips,    figures.verifierSlips};
}

} // namespace

class OperatorRunTest : public QObject {
    Q_OBJECT

private slots:
    void figuresOfKeys_data();
    void figuresOfKeys();
    void rates_data();
    void rates();
    void runTextRoundTrips();
    void figuresRideInTheEventsSave();
    void figuresSurviveAnotherProgramsChange();
    void takeBackLeavesTheFigures();
};

void OperatorRunTest::figuresOfKeys_data() {
    QTest::addColumn<RunMode>("mode");
    QTest::addColumn<QString>("script");
    // Seconds from the last key to the window's end.
    QTest::addColumn<int>("endAfter");
    // What figures() gives after the last key, as a kill would leave it; the next column is what
    // ended() gives endAfter seconds later.
    QTest::addColumn<Expected>("cutShort");
    QTest::addColumn<Expected>("ended");

    // Two gaps of 10 seconds make 20. Ending 3 seconds after the last key adds those 3 to the
    // keying time, as a gap that short is no pause.
    QTest::newRow("steady keys") << RunMode::Keying << "k a1 +10 k a1 +10 k a1" << 3
                                 << Expected{20, 0, 3, 0, 3, 0, 0, 0, 0, 0}
                                 << Expected{23, 0, 3, 0, 3, 0, 0, 0, 0, 0};
    // The 60 and 5 seconds count as keying, 65 in all. The gap of 121 goes whole to the pause, not
    // just the second beyond the limit.
    QTest::newRow("a gap of over two minutes is a pause")
        << RunMode::Keying << "k +60 k +121 k +5 k a4" << 0
        << Expected{65, 121, 4, 0, 4, 0, 0, 0, 0, 0} << Expected{65, 121, 4, 0, 4, 0, 0, 0, 0, 0};
    // The limit itself still counts as keying; together with the row above this fixes the boundary
    // between 120 and 121 seconds.
    QTest::newRow("two minutes exactly is keying")
        << RunMode::Keying << "k +120 k" << 0 << Expected{120, 0, 2, 0, 0, 0, 0, 0, 0, 0}
        << Expected{120, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    // The 600 seconds up to the end are a pause like a gap between keys. The figures cut short do
    // not have them, since they stop at the last key.
    QTest::newRow("the window left open after the last key")
        << RunMode::Keying << "k +10 k a2" << 600 << Expected{10, 0, 2, 0, 2, 0, 0, 0, 0, 0}
        << Expected{10, 600, 2, 0, 2, 0, 0, 0, 0, 0};
    // The step back of 300 seconds counts as nothing, not as negative time, and the next gap is
    // measured from the new, earlier time: 10 + 0 + 10 = 20.
    QTest::newRow("the clock set back adds no time")
        << RunMode::Keying << "k +10 k -300 k +10 k" << 0 << Expected{20, 0, 4, 0, 0, 0, 0, 0, 0, 0}
        << Expected{20, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    // Two plain keys and three corrections make 5 keystrokes.
    QTest::newRow("corrections are keys too")
        << RunMode::Keying << "k c +1 k a1 c c" << 0 << Expected{1, 0, 5, 3, 1, 0, 0, 0, 0, 0}
        << Expected{1, 0, 5, 3, 1, 0, 0, 0, 0, 0};
    // Three keys, then four with one correction among them, make 7. The 200 seconds between the
    // sheets are a pause, which leaves no keying time.
    QTest::newRow("sheets of a test")
        << RunMode::Sheets << "k k k s3 +200 k k c k s3" << 0
        << Expected{0, 200, 7, 1, 6, 2, 0, 0, 0, 0} << Expected{0, 200, 7, 1, 6, 2, 0, 0, 0, 0};
    // Six letters are six answers. The two vX are the mismatches and the other four are verified;
    // vV is the verifier's slip, vO and vU both count as entry slips.
    QTest::newRow("second pass: a slip on each side")
        << RunMode::Verifying << "k vM +1 k vX +1 k vV +1 k vX +1 k vO +1 k vU" << 0
        << Expected{5, 0, 6, 0, 6, 0, 4, 2, 2, 1} << Expected{5, 0, 6, 0, 6, 0, 4, 2, 2, 1};
}

void OperatorRunTest::figuresOfKeys() {
    QFETCH(RunMode, mode);
    QFETCH(QString, script);
    QFETCH(int, endAfter);
    QFETCH(Expected, cutShort);
    QFETCH(Expected, ended);

    QDateTime now = morning;
    // The clock captures now by reference, so moving now moves the run's time, and no test has to
    // wait.
    OperatorRun run(mode, QStringLiteral("王芳"), QStringLiteral("Sum.ini"),
                    [&now] { return now; });
    QVERIFY(!run.begun());
    play(run, now, script);
    QVERIFY(run.begun());
    QCOMPARE(expectedOf(run.figures()), cutShort);
    // The start is the time of the first key. The scripts begin with one before moving the clock,
    // so it is morning.
    QCOMPARE(run.figures().start, morning);
    QVERIFY(!run.figures().endedNormally);
    now = now.addSecs(endAfter);
    // ended() changes nothing in the run: it can be asked again below, and reads the clock anew at
    // each call.
    QCOMPARE(expectedOf(run.ended()), ended);
    QCOMPARE(run.ended().end, now);
    QVERIFY(run.ended().endedNormally);
}

void OperatorRunTest::rates_data() {
    QTest::addColumn<RunMode>("mode");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("answers");
    QTest::addColumn<qint64>("verified");
    QTest::addColumn<qint64>("entrySlips");
    QTest::addColumn<qint64>("verifierSlips");
    QTest::addColumn<QVariant>("perHour");
    QTest::addColumn<QVariant>("perThousand");

    // 2500 answers in half an hour make 5000 an hour. With nothing verified there is no slip rate,
    // which is not the same as a rate of 0.
    QTest::newRow("keying not yet verified")
        << RunMode::Keying << qint64(1800) << qint64(2500) << qint64(0) << qint64(0) << qint64(0)
        << QVariant(5000.0) << QVariant();
    // For keying the rate is entry slips over verified answers: 3 in 2000 is 1.5 per thousand.
    QTest::newRow("keying with the passes over it")
        << RunMode::Keying << qint64(1800) << qint64(2500) << qint64(2000) << qint64(3) << qint64(0)
        << QVariant(5000.0) << QVariant(1.5);
    // No seconds means no hourly rate, rather than a division by zero.
    QTest::newRow("no time keyed") << RunMode::Keying << qint64(0) << qint64(3) << qint64(0)
                                   << qint64(0) << qint64(0) << QVariant() << QVariant();
    // For a second pass the rate counts the verifier's own slips over the answers: 1 in 2000 is
    // 0.5. The 3 entry slips belong to whoever keyed and must not enter it.
    QTest::newRow("second pass: the verifier's own slips")
        << RunMode::Verifying << qint64(3600) << qint64(2000) << qint64(1990) << qint64(3)
        << qint64(1) << QVariant(2000.0) << QVariant(0.5);
    // No answers in a minute is a true hourly rate of 0, but with nothing to divide by there is no
    // slip rate.
    QTest::newRow("second pass without letters")
        << RunMode::Verifying << qint64(60) << qint64(0) << qint64(0) << qint64(0) << qint64(0)
        << QVariant(0.0) << QVariant();
}

void OperatorRunTest::rates() {
    QFETCH(RunMode, mode);
    QFETCH(qint64, seconds);
    QFETCH(qint64, answers);
    QFETCH(qint64, verified);
    QFETCH(qint64, entrySlips);
    QFETCH(qint64, verifierSlips);
    QFETCH(QVariant, perHour);
    QFETCH(QVariant, perThousand);

    RunFigures figures;
    figures.mode = mode;
    figures.activeSeconds = seconds;
    figures.answers = answers;
    figures.verified = verified;
    figures.entrySlips = entrySlips;
    figures.verifierSlips = verifierSlips;
    // A missing rate becomes an invalid QVariant, which compares unequal to 0.0, so the table can
    // tell the two apart.
    const auto asVariant = [](const std::optional<double> &rate) {
        return rate ? QVariant(*rate) : QVariant();
    };
    QCOMPARE(asVariant(AnswersPerHour(figures)), perHour);
    QCOMPARE(asVariant(SlipsPerThousand(figures)), perThousand);
}

// Names that are no ASCII, or hold the text's own separators, come back as they went.
void OperatorRunTest::runTextRoundTrips() {
    RunFigures figures;
    figures.id = QStringLiteral("0b7e-run");
    figures.mode = RunMode::Verifying;
    // Holds the semicolon that separates the fields, and the percent sign, equals sign and
    // brackets that mean something in escapes or in an ini file.
    figures.operatorName = QStringLiteral("王 芳;%=[x]");
    figures.file = QStringLiteral("第1题.ini");
    figures.start = morning;
    figures.end = morning.addSecs(3600);
    figures.activeSeconds = 3000;
    figures.pausedSeconds = 600;
    figures.answers = 7;
    figures.verifierSlips = 1;
    figures.keyer = QStringLiteral("李;明");
    figures.endedNormally = true;
    const QByteArray text = RunText(figures);
    // The text is stored as the value of a single ini line, which a line break or a further equals
    // sign could spoil.
    QVERIFY(!text.contains('\n') && !text.contains('='));
    // The id is not part of the text but is handed over beside it, being the run's key in the
    // file.
    QCOMPARE(RunOfText(figures.id.toLatin1(), text), std::optional(figures));
    // Too few fields give no run at all, rather than one half filled in.
    QCOMPARE(RunOfText("x", "1;2;3"), std::nullopt);
    // The 3000 active seconds become -1, and a negative figure is refused. The replacement works
    // on a copy, leaving text as it was.
    QCOMPARE(RunOfText("x", QByteArray(text).replace(";3000;", ";-1;")), std::nullopt);
}

// The figures go in the save an event makes anyway: an event that saves nothing writes none,
// and one that saves writes them in that one save.
void OperatorRunTest::figuresRideInTheEventsSave() {
    const TemporaryTally tally;
    mRWINI::IniName = QStringLiteral("Sum");
    tally.setContent("[Statistics]\nA=1\n");
    QDateTime now = morning;
    OperatorRun run(RunMode::Keying, QStringLiteral("王芳"), QStringLiteral("Sum.ini"),
                    [&now] { return now; });
    // Stands for a window's event: do the work, then keep the figures if the work changed
    // something, then save. Without the question to BatchChanges() the figures would themselves be
    // a change and force a save.
    const auto event = [&run](const std::function<void()> &work) {
        mRWINI::Batch batch;
        work();
        if (mRWINI::BatchChanges())
            run.keepInBatch();
        return batch.finish().outcome;
    };

    run.key();
    // A key came, but the event changed no count, so the file stays as it was.
    QCOMPARE(event([] {}), mRWINI::Batch::Outcome::Unchanged);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=1\n"));
    now = now.addSecs(4);
    run.key();
    run.answersRecorded(1);
    // The added count is a reason to save, and the figures go along in the same save.
    QCOMPARE(event([] { AddSum(2); }), mRWINI::Batch::Outcome::Saved);
    const QList<RunFigures> kept = RunsInFile(tally.content());
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first(), run.figures());
    // Both keys are there: the first, whose event saved nothing, was held in memory until this
    // save. The 4 seconds below are the gap between the two.
    QCOMPARE(kept.first().keystrokes, 2);
    QCOMPARE(kept.first().activeSeconds, 4);
}

// A save remade on another program's content carries the figures still.
void OperatorRunTest::figuresSurviveAnotherProgramsChange() {
    const TemporaryTally tally;
    mRWINI::IniName = QStringLiteral("Sum");
    tally.setContent("[Statistics]\nA=1\n");
    // Runs on the system clock; the figures are cut to whole seconds, so they still compare equal
    // after being written and read.
    OperatorRun run(RunMode::Keying, QStringLiteral("王芳"), QStringLiteral("Sum.ini"));
    run.key();
    run.answersRecorded(1);
    mRWINI::Batch batch;
    AddSum(1);
    run.keepInBatch();
    // Has to come after the batch's changes and before finish(), so that the save meets content
    // the batch did not start from.
    tally.setContent("[Statistics]\nA=9\n");
    QCOMPARE(batch.finish().outcome, mRWINI::Batch::Outcome::Remade);
    // The counts are hexadecimal: 9 + 1 is A. The addition was made again on the other program's
    // 9; writing the batch's own result would have put 2 over it.
    QVERIFY(tally.content().contains("A=A\n"));
    QCOMPARE(RunsInFile(tally.content()), QList<RunFigures>{run.figures()});
}

// Taking the answers back leaves the figures as the last event wrote them.
void OperatorRunTest::takeBackLeavesTheFigures() {
    const TemporaryTally tally;
    mRWINI::IniName = QStringLiteral("Sum");
    BatchedHistory history;
    OperatorRun run(RunMode::Keying, QStringLiteral("王芳"), QStringLiteral("Sum.ini"));
    run.key();
    run.answersRecorded(1);
    {
        mRWINI::Batch batch;
        history.beginEvent();
        AddSum(1);
        history.answerRecorded(u'A');
        // Before finish(), so that the count and the figures are saved together, and after
        // beginEvent(), as in a window's event.
        run.keepInBatch();
        history.endEvent(batch.finish());
    }
    QCOMPARE(history.takeBack().code, StepOutcome::Code::Done);
    // Taking back undoes the count but not the run's section, which still shows one answer. The
    // run is not told of it here, so its figures have not moved either.
    QCOMPARE(RunsInFile(tally.content()), QList<RunFigures>{run.figures()});
    QVERIFY(!tally.content().contains("A=1"));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(OperatorRunTest)
#include "operator_run_test.moc"
