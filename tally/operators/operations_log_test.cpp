// 操作记录.csv: rows appended once each, in the columns, line end and encoding a spreadsheet
// left; a kill's half line; refusals naming the line; runs settled from the tally file; sums.

#include "legacy_text.h"
#include "mRWINI.h"
#include "operators/operations_log.h"
#include "operators/operator_totals.h"
#include "operators/runs_section.h"
#include "operators/settle_runs.h"
#include "temporary_tally.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The runs start from this fixed moment, so that the times in the expected rows can be written out
// as plain text.
const QDateTime morning = QDateTime(QDate(2027, 1, 4), QTime(8, 0));

// Builds a half-hour run whose other counts follow from answers. For 200 answers in Verifying that
// gives 202 keystrokes, 199 verified, 1 mismatch and 1 entry slip, the numbers the expected rows
// below spell out. Changing a formula here means changing those rows too.
RunFigures runOf(const QString &id, const QString &name, RunMode mode, qint64 answers,
                 qint64 secondsAfter = 0) {
    RunFigures run;
    run.id = id;
    run.mode = mode;
    run.operatorName = name;
    run.file = QStringLiteral("Sum.ini");
    // The offset moves the whole run: 3600 starts it an hour later, 86400 puts it on the next day.
    run.start = morning.addSecs(secondsAfter);
    run.end = run.start.addSecs(1800);
    // Equal to the span from start to end, so there is no pause. With half an hour of keying the
    // hourly rate is twice the answers.
    run.activeSeconds = 1800;
    run.answers = answers;
    run.keystrokes = answers + 2;
    run.endedNormally = true;
    if (mode == RunMode::Verifying) {
        // A letter that mismatches counts as an answer but not as verified, so one mismatch leaves
        // verified one short of answers.
        run.verified = answers - 1;
        run.mismatches = 1;
        run.entrySlips = 1;
        run.keyer = QStringLiteral("李明");
    }
    // Ten answers to a sheet, so 40 answers make 4 sheets; the other modes keep 0, which a row
    // shows as an empty field.
    if (mode == RunMode::Sheets)
        run.sheets = answers / 10;
    return run;
}

void write(const QString &path, const QByteArray &bytes) {
    // WriteOnly replaces what the file held, and without the Text flag the bytes go out unchanged,
    // so LF and CR LF stay as the test wrote them. A short write aborts the program rather than
    // letting a test run on a partial file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray utf8(const QString &text) {
    return text.toUtf8();
}

// The header without mark or line end, so that a test can add the ones it is about. The order must
// match OperationsLogColumns(), as the tests compare whole files.
const QString header = QStringLiteral(
    "编号,方式,操作员,文件,开始,结束,用时（秒）,暂停（秒）,答卷张数,答案数,按键数,更正,核对答案数,"
    "不一致,录入失误,核对员失误,录入员,每小时答案数,每千答案差错,状态");

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without it; Qt
// Test runs that slot once per row.
class OperationsLogTest : public QObject {
    Q_OBJECT

private slots:
    void newLogHasItsHeader();
    void appendsEachRunOnce();
    void appendsAsTheSpreadsheetLeftIt_data();
    void appendsAsTheSpreadsheetLeftIt();
    void readsRefusingTheLine_data();
    void readsRefusingTheLine();
    void noLogIsNotWritten();
    void runsSettleFromTheTallyFile();
    void totalsPerOperatorDayAndMode();
};

// Compares the whole file byte for byte: mark, header, row and line ends. 答卷张数 is empty because
// this is no run of sheets; 400 is 200 answers in half an hour, and 0.0 is no slip of the
// verifier's own among them.
void OperationsLogTest::newLogHasItsHeader() {
    const QTemporaryDir folder;
    const QString path = OperationsLogPath(folder.path());
    QVERIFY(AppendToOperationsLog(path, {runOf("r1", "王芳", RunMode::Verifying, 200)}).ok());
    QCOMPARE(
        FileContent(path),
        "\xEF\xBB\xBF" + utf8(header) + "\r\n" +
            utf8(QStringLiteral("r1,核对,王芳,Sum.ini,2027-01-04 08:00:00,2027-01-04 "
                                "08:30:00,1800,0,,200,202,0,199,1,1,0,李明,400,0.0,正常结束\r\n")));
}

// A second append of a run (a close killed after the append, before the tally's save) adds
// nothing; a new run goes after the rows.
void OperationsLogTest::appendsEachRunOnce() {
    const QTemporaryDir folder;
    const QString path = OperationsLogPath(folder.path());
    const RunFigures first = runOf("r1", "王芳", RunMode::Keying, 10);
    QVERIFY(AppendToOperationsLog(path, {first}).ok());
    const QByteArray once = FileContent(path);
    // The same id again, so the file must stay identical to the byte.
    QVERIFY(AppendToOperationsLog(path, {first}).ok());
    QCOMPARE(FileContent(path), once);
    RunFigures second = runOf("r2", "李明", RunMode::Sheets, 40);
    // The second run differs in mode and in how it ended, so that reading it back also covers 答卷张数
    // and 未正常结束.
    second.endedNormally = false;
    // first is passed along once more: the call may be given runs the log already has, and adds
    // just r2.
    QVERIFY(AppendToOperationsLog(path, {first, second}).ok());
    const OperationsLogRead read = ReadOperationsLog(path);
    QVERIFY(read.ok());
    // Compares whole runs, so the fields must survive the way into text and back, and the rows
    // must keep the order they were appended in.
    QCOMPARE(read.runs, (QList<RunFigures>{first, second}));
    QVERIFY(FileContent(path).endsWith(utf8(QStringLiteral("未正常结束\r\n"))));
}

void OperationsLogTest::appendsAsTheSpreadsheetLeftIt_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The r1 row as the program writes it: 10 answers in 1800 seconds make 20 an hour. The fields
    // of a second pass and the slip rate are empty, since nothing of this run was verified.
    const QByteArray row = utf8(QStringLiteral("r1,逐题录入,王芳,Sum.ini,2027-01-04 08:00:00,"
                                               "2027-01-04 08:30:00,1800,0,,10,12,0,,,,,,20,,"
                                               "正常结束"));
    // The row the append has to add: 5 answers, 7 keystrokes, 10 answers an hour.
    const QByteArray row2 = utf8(QStringLiteral("r2,逐题录入,李明,Sum.ini,2027-01-04 08:00:00,"
                                                "2027-01-04 08:30:00,1800,0,,5,7,0,,,,,,10,,"
                                                "正常结束"));
    // An existing file without a byte counts as a log still to be made: it gets the mark, the
    // header and both runs.
    QTest::newRow("made empty, a kill before its header")
        << QByteArray() << "\xEF\xBB\xBF" + utf8(header) + "\r\n" + row + "\r\n" + row2 + "\r\n";
    // The new row takes LF from the file, and no mark is added in front of a header that had none.
    QTest::newRow("LF, no mark") << utf8(header) + "\n" + row + "\n"
                                 << utf8(header) + "\n" + row + "\n" + row2 + "\n";
    // The last row has its fields but no line end. It is kept, r1 counts as present, and the
    // missing CR LF is put in before r2; without it the two rows would run together.
    QTest::newRow("last line without its end")
        << utf8(header) + "\r\n" + row << utf8(header) + "\r\n" + row + "\r\n" + row2 + "\r\n";
    // Here the unended line breaks off in its second field, so it is removed before r2 is written.
    QTest::newRow("a kill's half line goes")
        << utf8(header) + "\r\n" + row + "\r\nr9,逐题"
        << utf8(header) + "\r\n" + row + "\r\n" + row2 + "\r\n";
    // With no line end in the file to copy, CR LF is used, and the header is ended before the
    // first row.
    QTest::newRow("header alone, no line end")
        << utf8(header) << utf8(header) + "\r\n" + row + "\r\n" + row2 + "\r\n";
    // 备注 is a column the program does not know, 状态 has moved to the front, and 录入员 and both rates
    // are gone.
    const QByteArray reordered =
        utf8(QStringLiteral("备注,状态,编号,方式,操作员,文件,开始,结束,用时（秒）,暂停（秒）,"
                            "答卷张数,答案数,按键数,更正,"
                            "核对答案数,不一致,录入失误,核对员失误\r\n"));
    // The old row keeps its text, slashed dates and 夜班 included. The new row follows the file's
    // header: an empty 备注 first, then 正常结束, then r2, with its times in the program's own format.
    QTest::newRow("columns moved, one added, rates gone, dates reformatted")
        << reordered + utf8(QStringLiteral("夜班,正常结束,r1,逐题录入,王芳,Sum.ini,2027/1/4 8:00,"
                                           "2027/1/4 8:30,1800,0,,10,12,0,,,,\r\n"))
        << reordered +
               utf8(QStringLiteral("夜班,正常结束,r1,逐题录入,王芳,Sum.ini,2027/1/4 8:00,"
                                   "2027/1/4 8:30,1800,0,,10,12,0,,,,\r\n,正常结束,r2,逐题录入,"
                                   "李明,Sum.ini,2027-01-04 08:00:00,2027-01-04 08:30:00,1800,0,,5,"
                                   "7,0,,,,\r\n"));
    // The expected file is encoded as a whole, so a row appended in UTF-8 would fail the
    // comparison.
    QTest::newRow("GB18030")
        << EncodeGb18030(QString::fromUtf8(utf8(header) + "\r\n" + row + "\r\n"))
        << EncodeGb18030(QString::fromUtf8(utf8(header) + "\r\n" + row + "\r\n" + row2 + "\r\n"));
}

void OperationsLogTest::appendsAsTheSpreadsheetLeftIt() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QTemporaryDir folder;
    const QString path = OperationsLogPath(folder.path());
    write(path, before);
    // r1 and r2 are passed whatever the file holds. Just the row made from an empty file needs r1
    // written; in the others it is found by its id.
    const LogAppend appended = AppendToOperationsLog(
        path, {runOf("r1", "王芳", RunMode::Keying, 10), runOf("r2", "李明", RunMode::Keying, 5)});
    QVERIFY2(appended.ok(), qPrintable(appended.problem));
    QCOMPARE(FileContent(path), after);
    const OperationsLogRead read = ReadOperationsLog(path);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.runs.size(), 2);
    // The run comes back whole even where the rates and 录入员 have no column: the rates are worked
    // out from other fields, and a keying run has no keyer.
    QCOMPARE(read.runs.last(), runOf("r2", "李明", RunMode::Keying, 5));
}

void OperationsLogTest::readsRefusingTheLine_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<QString>("problem");

    // A valid row, which the table's rows damage in one place at a time, so that the problem
    // reported can come from that place alone.
    const QString good =
        QStringLiteral("r1,核对,王芳,Sum.ini,2027-01-04 08:00:00,2027-01-04 "
                       "08:30:00,1800,0,,200,202,0,199,1,1,0,李明,400,0.0,正常结束");
    QTest::newRow("no header") << utf8(QStringLiteral("姓名,学号\r\n")) << qsizetype(1)
                               << QStringLiteral("表头缺少 编号 一列");
    QTest::newRow("count not a number")
        << utf8(header + "\r\n" + good + "\r\n" + QString(good).replace(",202,", ",二百,") + "\r\n")
        << qsizetype(3) << QStringLiteral("按键数“二百”不是非负整数");
    QTest::newRow("unknown mode") << utf8(header + "\r\n" + QString(good).replace("核对", "抄写") +
                                          "\r\n")
                                  << qsizetype(2)
                                  << QStringLiteral("方式“抄写”不是 逐题录入、整卷录入 或 核对");
    QTest::newRow("not a time") << utf8(header + "\r\n" +
                                        QString(good).replace("2027-01-04 08:00:00", "早上") +
                                        "\r\n")
                                << qsizetype(2) << QStringLiteral("开始或结束不是时间");
    // A quote inside a field that did not begin with one breaks the quoting rules of CSV, so the
    // line is refused rather than read with odd text in its status.
    QTest::newRow("stray quote") << utf8(header + "\r\n" + good + "\"x\r\n") << qsizetype(2)
                                 << QStringLiteral("引号不成对，不是表格的一行");
    // A line of nothing but commas, as spreadsheets leave for blank rows, is skipped, and the cut
    // line at the end is no error: badLine stays 0 and one run is read.
    QTest::newRow("empty lines pass, a half line is none")
        << utf8(header + "\r\n,,,\r\n" + good + "\r\nr2,核") << qsizetype(0) << QString();
}

void OperationsLogTest::readsRefusingTheLine() {
    QFETCH(QByteArray, content);
    QFETCH(qsizetype, line);
    QFETCH(QString, problem);

    const OperationsLogRead read = ParseOperationsLog(content);
    QCOMPARE(read.badLine, line);
    QCOMPARE(read.problem, problem);
    // The number of runs is checked just for content that is accepted.
    if (line == 0)
        QCOMPARE(read.runs.size(), 1);
}

// A file that is no log is left as it is, and says what it lacks.
void OperationsLogTest::noLogIsNotWritten() {
    const QTemporaryDir folder;
    const QString path = OperationsLogPath(folder.path());
    // A proper CSV file, but a list of students: it has a header and a row, and still none of the
    // log's columns.
    write(path, utf8(QStringLiteral("学号,姓名\r\n2023001,张三\r\n")));
    const LogAppend appended =
        AppendToOperationsLog(path, {runOf("r1", "王芳", RunMode::Keying, 1)});
    QCOMPARE(appended.problem, QStringLiteral("表头缺少 编号 一列"));
    // Comparing the bytes shows that the refusal came before anything was written.
    QCOMPARE(FileContent(path), utf8(QStringLiteral("学号,姓名\r\n2023001,张三\r\n")));
}

// The runs a file keeps go to the log and out of the file, the ongoing one aside; a log that
// cannot take them leaves them in the file.
void OperationsLogTest::runsSettleFromTheTallyFile() {
    const TemporaryTally tally;
    mRWINI::IniName = QStringLiteral("Sum");
    RunFigures killed = runOf("killed", "王芳", RunMode::Keying, 30);
    killed.endedNormally = false;
    const RunFigures ongoing = runOf("ongoing", "李明", RunMode::Keying, 3);
    {
        // Runs are kept inside an open batch. The braces close it, so that the checks below read
        // the file after its save.
        mRWINI::Batch batch;
        KeepRunInFile(killed);
        KeepRunInFile(ongoing);
    }
    const QString log = OperationsLogPath(tally.folder());
    // The header lacks the log's columns, so the append must refuse this file.
    write(log, "no log\r\n");
    {
        mRWINI::Batch batch;
        QVERIFY(!SettleRuns(log, {ongoing.id}).ok());
    }
    // Both runs are still there: a run may leave the tally file only once the log has it, or a
    // refused append would lose it.
    QCOMPARE(RunsInFile(tally.content()).size(), 2);
    // With the bad file gone, the next settling makes a new log.
    QFile::remove(log);
    {
        mRWINI::Batch batch;
        // The id passed names the run still going on, which stays in the tally file while killed
        // moves to the log.
        QVERIFY(SettleRuns(log, {ongoing.id}).ok());
    }
    QCOMPARE(RunsInFile(tally.content()), QList<RunFigures>{ongoing});
    QCOMPARE(ReadOperationsLog(log).runs, QList<RunFigures>{killed});
    {
        mRWINI::Batch batch;
        // Without ids no run is held back, so the ongoing one goes as well.
        QVERIFY(SettleRuns(log).ok());
    }
    // The section itself goes with its last run, rather than staying behind empty.
    QVERIFY(!tally.content().contains("[Operators]"));
    QCOMPARE(ReadOperationsLog(log).runs, (QList<RunFigures>{killed, ongoing}));
}

void OperationsLogTest::totalsPerOperatorDayAndMode() {
    // Runs 1 and 3 share operator, day and mode and so must add up. Run 4 differs from them in
    // mode, and run 5, a day later, in date.
    const QList<RunFigures> runs{
        runOf("1", "王芳", RunMode::Keying, 100),
        runOf("2", "李明", RunMode::Keying, 50),
        runOf("3", "王芳", RunMode::Keying, 300, 3600),
        runOf("4", "王芳", RunMode::Verifying, 200, 7200),
        runOf("5", "王芳", RunMode::Keying, 70, 86400),
    };
    // Turns totals into short lines that a failed comparison can print. The first arg call fills
    // %1 to %3 at once; the later ones fill the lowest number left, so their order matters.
    const auto rows = [](const QList<RunTotal> &totals) {
        QStringList shown;
        for (const RunTotal &total : totals)
            shown << QStringLiteral("%1 %2 %3 %4 runs %5 answers %6 s")
                         .arg(total.day.toString(Qt::ISODate), total.sum.operatorName,
                              RunModeText(total.sum.mode))
                         .arg(total.runs)
                         .arg(total.sum.answers)
                         .arg(total.sum.activeSeconds);
        return shown;
    };
    // The days come first, then the operators, then keying before verifying. 王芳's 400 answers are
    // 100 and 300, and her 3600 seconds two runs of 1800.
    QCOMPARE(rows(TotalsPerOperatorAndDay(runs)),
             (QStringList{"2027-01-04 李明 逐题录入 1 runs 50 answers 1800 s",
                          "2027-01-04 王芳 逐题录入 2 runs 400 answers 3600 s",
                          "2027-01-04 王芳 核对 1 runs 200 answers 1800 s",
                          "2027-01-05 王芳 逐题录入 1 runs 70 answers 1800 s"}));
    // The slip 王芳's pass found is 李明's: blamed on his keying that day.
    const RunFigures blamed = TotalsPerOperatorAndDay(runs).first().sum;
    QCOMPARE(blamed.operatorName, QStringLiteral("李明"));
    // 李明's own run has verified 0. The 199 come from run 4, which names him as keyer.
    QCOMPARE(blamed.verified, 199);
    QCOMPARE(blamed.entrySlips, 1);
    // One slip in 199 verified answers, about 5.03 per thousand.
    QCOMPARE(SlipsPerThousand(blamed), std::optional<double>(1000.0 / 199));
    // Without a day the date is null and prints as nothing, hence the leading space. 王芳's 470
    // answers are now 100, 300 and 70.
    QCOMPARE(rows(TotalsPerOperator(runs)), (QStringList{" 李明 逐题录入 1 runs 50 answers 1800 s",
                                                         " 王芳 逐题录入 3 runs 470 answers 5400 s",
                                                         " 王芳 核对 1 runs 200 answers 1800 s"}));
}

// Needs no display: the tests run with a QCoreApplication.
QTEST_GUILESS_MAIN(OperationsLogTest)
#include "operations_log_test.moc"
