// The operators' figures as the windows keep them: keys and corrections of the tally's window,
// a second pass's slips on each side, a test's sheets, the rows at a window's end and at the
// start after a kill, a new operator's run, and 操作员统计's table.

#include "form1.h"
#include "heads_down/heads_down.h"
#include "mRWINI.h"
#include "message_box_catcher.h"
#include "notice_bar.h"
#include "operators/operator_actions.h"
#include "operators/operator_totals.h"
#include "operators/operators_window.h"
#include "operators/runs_section.h"
#include "result_table.h"
#include "temporary_tally.h"
#include "test/sheet_window.h"
#include "verify/verify_entry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

QLineEdit *text1(Form1 &form) {
    return form.findChild<QLineEdit *>(QStringLiteral("Text1"));
}

// Types script into box: a letter is its key, "<" Backspace, "!" Esc, "\n" Enter, "z" Ctrl+Z,
// "y" Ctrl+Y, "v" Shift+Insert.
void type(QWidget *box, const QString &script) {
    for (const QChar step : script) {
        if (step == u'<')
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (step == u'!')
            QTest::keyClick(box, Qt::Key_Escape);
        else if (step == u'\n')
            QTest::keyClick(box, Qt::Key_Return);
        else if (step == u'z')
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        else if (step == u'y')
            QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        else if (step == u'v')
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        else
            QTest::keyClicks(box, QString(step));
    }
}

// What a row expects of a run: its mode, keys, corrections, answers, sheets, and for a second
// pass verified, mismatches, entry slips, verifier slips.
using Counts = QList<qint64>;

Counts countsOf(const RunFigures &run) {
    return {qint64(run.mode), run.keystrokes, run.corrections, run.answers,      run.sheets,
            run.verified,     run.mismatches, run.entrySlips,  run.verifierSlips};
}

QList<RunFigures> loggedIn(const QString &folder) {
    return ReadOperationsLog(OperationsLogPath(folder)).runs;
}

} // namespace

class OperatorFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysOfTheTallyWindow_data();
    void keysOfTheTallyWindow();
    void figuresRideInTheSaves();
    void secondPassBlamesEachSide();
    void passOverAnotherKeyersStackIsARunOfItsOwn();
    void runCutShortIsLoggedAtTheNextStart();
    void logThatCannotBeWrittenKeepsTheRuns();
    void newOperatorBeginsARun();
    void sheetsKeyedNotPasted();
    void tableSumsAndExports();

private:
    std::unique_ptr<Form1> openWindow();

    QTemporaryDir config_;
    std::unique_ptr<TemporaryTally> tally_;
    int stackSize_ = 0;
};

void OperatorFiguresTest::initTestCase() {
    // The user's settings are the test's own.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvora"));
}

void OperatorFiguresTest::init() {
    tally_ = std::make_unique<TemporaryTally>();
    tally_->setContent(freshFile);
    mRWINI::IniName.clear();
    QSettings().setValue(QStringLiteral("Operators/name"), QStringLiteral("李明"));
}

void OperatorFiguresTest::cleanup() {
    tally_.reset();
    QSettings().clear();
}

std::unique_ptr<Form1> OperatorFiguresTest::openWindow() {
    auto form = std::make_unique<Form1>();
    form->findChild<HeadsDownEntry *>()->chooseStackSize = [this] {
        return std::optional<int>(stackSize_);
    };
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

void OperatorFiguresTest::keysOfTheTallyWindow_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<Counts>("logged");

    const qint64 keying = qint64(RunMode::Keying);
    QTest::newRow("typed and recorded") << "ab\n"
                                        << "" << Counts{keying, 3, 0, 2, 0, 0, 0, 0, 0};
    QTest::newRow("Backspace corrects a letter in the box")
        << "ab<c\n"
        << "" << Counts{keying, 5, 1, 2, 0, 0, 0, 0, 0};
    QTest::newRow("Esc clears the box") << "ab!c\n"
                                        << "" << Counts{keying, 5, 1, 1, 0, 0, 0, 0, 0};
    QTest::newRow("take back and put back") << "ab\nzy"
                                            << "" << Counts{keying, 5, 2, 2, 0, 0, 0, 0, 0};
    // The paste's own event records nothing of the run; the four it leaves in the box are
    // recorded by Enter, as any in the box are.
    QTest::newRow("a paste is no keying") << "a\nv\n"
                                          << "bcdabc" << Counts{keying, 4, 0, 5, 0, 0, 0, 0, 0};
}

// Each window's run is one row at its end, the section out of the file.
void OperatorFiguresTest::keysOfTheTallyWindow() {
    QFETCH(QString, script);
    QFETCH(QString, clipboard);
    QFETCH(Counts, logged);

    QGuiApplication::clipboard()->setText(clipboard);
    auto form = openWindow();
    type(text1(*form), script);
    form->close();
    const QList<RunFigures> runs = loggedIn(tally_->folder());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(countsOf(runs.first()), logged);
    QCOMPARE(runs.first().operatorName, QStringLiteral("李明"));
    QCOMPARE(runs.first().file, QStringLiteral("Sum.ini"));
    QVERIFY(runs.first().endedNormally);
    QVERIFY(!tally_->content().contains("[Operators]"));
}

// The figures are in the file after each save, as far as that save: keys that save nothing
// wait for the next one.
void OperatorFiguresTest::figuresRideInTheSaves() {
    auto form = openWindow();
    type(text1(*form), QStringLiteral("ab"));
    QCOMPARE(RunsInFile(tally_->content()), QList<RunFigures>());
    type(text1(*form), QStringLiteral("\n"));
    QList<RunFigures> kept = RunsInFile(tally_->content());
    QCOMPARE(kept.size(), 1);
    QCOMPARE(countsOf(kept.first()), (Counts{0, 3, 0, 2, 0, 0, 0, 0, 0}));
    QVERIFY(!kept.first().endedNormally);
    type(text1(*form), QStringLiteral("c!"));
    QCOMPARE(RunsInFile(tally_->content()), kept);
}

// A stack of four keyed (Ctrl+B is a tool's key, none of the entry's), then its second pass: a
// match, the verifier's slip (the first pass's letter keyed again), the first operator's slip (the
// new letter keyed again), a match.
void OperatorFiguresTest::secondPassBlamesEachSide() {
    auto form = openWindow();
    stackSize_ = 4;
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    type(text1(*form), QStringLiteral("abcd\n"));
    form->findChild<VerifyEntry *>()->verifyStack->trigger();
    type(text1(*form), QStringLiteral("adbaad"));
    QVERIFY(!form->findChild<VerifyEntry *>()->running());
    form->close();
    const QList<RunFigures> runs = loggedIn(tally_->folder());
    QCOMPARE(runs.size(), 2);
    QCOMPARE(countsOf(runs[0]), (Counts{0, 5, 0, 4, 0, 0, 0, 0, 0}));
    QCOMPARE(countsOf(runs[1]), (Counts{2, 6, 0, 6, 0, 4, 2, 1, 1}));
    QCOMPARE(runs[1].keyer, QStringLiteral("李明"));
    QCOMPARE(SlipsPerThousand(runs[1]), std::optional<double>(1000.0 / 6));
    // The first operator's slip is blamed on their keying: one in the four sheets verified.
    const RunTotal keyed = TotalsPerOperatorAndDay(runs).first();
    QCOMPARE(keyed.sum.mode, RunMode::Keying);
    QCOMPARE(SlipsPerThousand(keyed.sum), std::optional<double>(250.0));
    QVERIFY(tally_->content().startsWith("[Statistics]\nA=2\nB=1\nC=0\nD=1\n"));
}

// 李明 keys a stack; 王芳 takes over, verifies it, keys one of her own and verifies that: her
// passes are two runs, one blaming 李明, one herself.
void OperatorFiguresTest::passOverAnotherKeyersStackIsARunOfItsOwn() {
    auto form = openWindow();
    auto *actions = form->findChild<OperatorActions *>();
    actions->chooseName = [](const QString &) { return std::optional(QStringLiteral("王芳")); };
    auto *verify = form->findChild<VerifyEntry *>();
    stackSize_ = 2;
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    type(text1(*form), QStringLiteral("ab\n"));
    form->findChild<HeadsDownEntry *>()->endStack->trigger();
    actions->setOperator->trigger();
    verify->verifyStack->trigger();
    type(text1(*form), QStringLiteral("ab"));
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    type(text1(*form), QStringLiteral("cd\n"));
    form->findChild<HeadsDownEntry *>()->endStack->trigger();
    verify->verifyStack->trigger();
    type(text1(*form), QStringLiteral("cc"));
    form->close();
    QStringList rows;
    for (const RunFigures &run : loggedIn(tally_->folder()))
        rows << QStringLiteral("%1 %2 %3 answers %4 verified %5")
                    .arg(RunModeText(run.mode), run.operatorName, run.keyer)
                    .arg(run.answers)
                    .arg(run.verified);
    QCOMPARE(rows, (QStringList{"逐题录入 李明  answers 2 verified 0",
                                "核对 王芳 李明 answers 2 verified 2",
                                "逐题录入 王芳  answers 2 verified 0",
                                "核对 王芳 王芳 answers 2 verified 1"}));
}

// A run a kill cut short is in the file as its last save left it: the next window logs it,
// marked as cut short, and takes it out of the file.
void OperatorFiguresTest::runCutShortIsLoggedAtTheNextStart() {
    RunFigures killed;
    killed.id = QStringLiteral("killed-run");
    killed.operatorName = QStringLiteral("王芳");
    killed.start = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
    killed.end = killed.start.addSecs(600);
    killed.activeSeconds = 600;
    killed.answers = 40;
    killed.keystrokes = 45;
    tally_->setContent(freshFile + "[Operators]\n" + killed.id.toLatin1() + '=' + RunText(killed) +
                       '\n');
    auto form = openWindow();
    QCOMPARE(loggedIn(tally_->folder()), QList<RunFigures>{killed});
    QCOMPARE(tally_->content(), freshFile);
    form->close();
    QCOMPARE(loggedIn(tally_->folder()), QList<RunFigures>{killed});
}

// A log that is no file (a folder in its place) is said, and the runs wait in the tally file.
void OperatorFiguresTest::logThatCannotBeWrittenKeepsTheRuns() {
    QVERIFY(QDir(tally_->folder()).mkdir(QStringLiteral("操作记录.csv")));
    auto form = openWindow();
    type(text1(*form), QStringLiteral("a\n"));
    form->close();
    const QList<RunFigures> kept = RunsInFile(tally_->content());
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.first().endedNormally);
    {
        auto refused = openWindow();
        const QString notice = refused->findChild<NoticeBar *>()->text();
        QVERIFY2(notice.contains(QStringLiteral("操作记录未能写入")), qPrintable(notice));
        refused->close();
    }
    QCOMPARE(RunsInFile(tally_->content()), kept);
    QVERIFY(QDir(tally_->folder()).rmdir(QStringLiteral("操作记录.csv")));
    auto again = openWindow();
    QCOMPARE(loggedIn(tally_->folder()), kept);
    QVERIFY(again->findChild<NoticeBar *>()->text().isEmpty());
}

// 设置操作员… ends the run of the name before and begins one of the new name, kept for the
// account.
void OperatorFiguresTest::newOperatorBeginsARun() {
    auto form = openWindow();
    type(text1(*form), QStringLiteral("a\n"));
    auto *actions = form->findChild<OperatorActions *>();
    actions->chooseName = [](const QString &current) {
        return current == QStringLiteral("李明") ? std::optional(QStringLiteral(" 王 芳 "))
                                                 : std::nullopt;
    };
    actions->setOperator->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("Operators/name")).toString(),
             QStringLiteral("王 芳"));
    type(text1(*form), QStringLiteral("bc\n"));
    form->close();
    const QList<RunFigures> runs = loggedIn(tally_->folder());
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].operatorName, QStringLiteral("李明"));
    QCOMPARE(runs[0].answers, 1);
    QCOMPARE(runs[1].operatorName, QStringLiteral("王 芳"));
    QCOMPARE(runs[1].answers, 2);
}

// A test's run counts the sheets keyed, in the first item's saves; a paste's are no keying.
void OperatorFiguresTest::sheetsKeyedNotPasted() {
    const QTemporaryDir folder;
    WholeSheets sheets(folder.path(), 3);
    QVERIFY(sheets.open().opened());
    QGuiApplication::clipboard()->setText(QStringLiteral("ABC\nDDA\n"));
    {
        SheetWindow window(sheets, std::nullopt);
        window.show();
        QLineEdit *box = window.findChild<QLineEdit *>();
        // The space records the sheet, 未作答 last; C begins the next.
        type(box, QStringLiteral("ab<b c"));
        const QList<RunFigures> kept = RunsInFile(FileContent(sheets.itemPath(0)));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(countsOf(kept.first()), (Counts{1, 5, 1, 3, 1, 0, 0, 0, 0}));
        // The paste records the sheet in hand, keyed, then its own two.
        type(box, QStringLiteral("v"));
        window.close();
    }
    const QList<RunFigures> runs = loggedIn(folder.path());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(countsOf(runs.first()), (Counts{1, 7, 1, 4, 2, 0, 0, 0, 0}));
    QCOMPARE(runs.first().file, QFileInfo(folder.path()).fileName());
    QVERIFY(!FileContent(sheets.itemPath(0)).contains("[Operators]"));
}

// 操作员统计… sums the log per operator and day, or lists its runs, and exports what it shows.
void OperatorFiguresTest::tableSumsAndExports() {
    const auto runOf = [](const QString &id, const QString &name, qint64 answers, int day) {
        RunFigures run;
        run.id = id;
        run.operatorName = name;
        run.start = QDateTime(QDate(2027, 1, day), QTime(9, 0));
        run.end = run.start.addSecs(1800);
        run.activeSeconds = 1800;
        run.answers = answers;
        run.endedNormally = true;
        return run;
    };
    QVERIFY(AppendToOperationsLog(OperationsLogPath(tally_->folder()),
                                  {runOf("1", "王芳", 2000, 4), runOf("2", "王芳", 1000, 4),
                                   runOf("3", "李明", 500, 5)})
                .ok());
    auto form = openWindow();
    form->findChild<OperatorActions *>()->showFigures->trigger();
    OperatorsWindow *window = form->findChild<OperatorActions *>()->figuresWindow();
    QCOMPARE(window->header(), TotalColumns());
    QCOMPARE(window->rows().size(), 2);
    QCOMPARE(window->rows()[0].mid(0, 7),
             (QStringList{"2027-01-04", "王芳", "逐题录入", "2", "3000", "", "1.00"}));
    QCOMPARE(window->rows()[0][TotalColumns().indexOf(QStringLiteral("每小时答案数"))],
             QStringLiteral("3000"));
    window->view()->setCurrentIndex(2);
    QCOMPARE(window->rows().size(), 3);
    const QString exported = QDir(tally_->folder()).filePath(QStringLiteral("导出.csv"));
    QCOMPARE(window->exportTo(exported), QString());
    QCOMPARE(FileContent(exported),
             ToCsv(QList<QStringList>{window->header()} + window->rows(), true));
}

QTEST_MAIN(OperatorFiguresTest)
#include "operator_figures_test.moc"
