/*
 * Drives the real form with key presses and actions, then compares what the tally file, the
 * labels, the notices, the settings and the recording sound output hold. init gives a test a fresh
 * tally and the tones setting; openWindow builds the form and replaces two of its hooks, so that
 * sounds land in sound_ and a stack's size comes from stackSize_ instead of a dialog. type then
 * sends the keys one by one. The stored mode and a device or speech problem must be set before
 * openWindow, which reads them, and stackSize_ before the key that starts a stack.
 */
#include "heads_down/heads_down.h"
#include "operators/runs_section.h"

#include "form1.h"
#include "heads_down/fake_sound_output.h"
#include "mRWINI.h"
#include "message_box_catcher.h"
#include "notice_bar.h"
#include "stacks/verify_pass.h"
#include "temporary_tally.h"
#include "tools/operator_tools.h"
#include "verify/verify_entry.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The counts start at 0, so the expected "A=1" texts are exact. There is no [Stack] section, so
// finding one later means that the window wrote it.
const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

// Works on the default QSettings, so the organization and application names must be set already.
// Call it before openWindow, since the window reads the mode while it opens.
void setStoredMode(const QString &mode) {
    QSettings().setValue("Sound/mode", mode);
}

} // namespace

// Sounds for keys and stacks of sheets, in the real window with a sound output that writes
// down what it plays.
class HeadsDownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysSound_data();
    void keysSound();
    void heldAnswersPlayTheFallingToneOnly();
    void withoutADeviceOneNoticeAndTypingGoesOn();
    void speechWithoutAnEngineIsDisabled();
    void ctrlTCyclesAndStoresTheSetting();
    void stacks_data();
    void stacks();
    void stackLineGrowsTheWindowDownward();
    void aStackKeyedTwiceIsCorrected();
    void aSheetSkippedInTheSecondPassIsAligned();
    void ctrlZDuringAPassStopsItAndCtrlYResumesIt();

private:
    std::unique_ptr<Form1> openWindow();
    // Found by object name on each call, so it stays right after a restart has replaced the form.
    QLineEdit *text1(Form1 &form) { return form.findChild<QLineEdit *>(QStringLiteral("Text1")); }
    QLabel *stackLine(Form1 &form) { return form.findChild<QLabel *>(QStringLiteral("StackLine")); }
    // Types keys into the answer box, "\n" for Enter.
    void type(Form1 &form, const QString &keys);

    // Lives as long as the test object, so the settings folder is there for every test and is
    // deleted at the end.
    QTemporaryDir config_;
    std::unique_ptr<TemporaryTally> tally_;
    // Windows get a bare pointer to this member, which outlives them. What it heard adds up over
    // the windows of one test, so the rows with a restart list the sounds of both.
    FakeSoundOutput sound_;
    // Counts the calls of the loadSound hook, which shows whether a mode asked for a sound output
    // and whether the window asked twice.
    int loads_ = 0;
    // Read when the size is asked for, not when the window opens. init does not reset it, so a
    // test that starts a stack sets it first.
    int stackSize_ = 0;
};

// Qt runs this once, before the first init. The variable has to be in place before the first
// QSettings is made, because Qt settles its paths then.
void HeadsDownTest::initTestCase() {
    // The user's settings are the test's own.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvora"));
}

// Runs before each test and each data row, so no row sees the counts, sounds or settings of the
// one before.
void HeadsDownTest::init() {
    tally_ = std::make_unique<TemporaryTally>();
    tally_->setContent(freshFile);
    // This outlives a window, so a name left by an earlier test would carry over.
    mRWINI::IniName.clear();
    sound_ = FakeSoundOutput();
    loads_ = 0;
    setStoredMode(QStringLiteral("tones"));
}

// Qt runs this after a failed test as well, so a mode stored by it does not reach the next one.
void HeadsDownTest::cleanup() {
    tally_.reset();
    QSettings().clear();
}

// Returns a shown window whose sound setting has been read. Both hooks are replaced before show,
// since the first frame leads to the loading of the sound.
std::unique_ptr<Form1> HeadsDownTest::openWindow() {
    auto form = std::make_unique<Form1>();
    auto *entry = form->findChild<HeadsDownEntry *>();
    entry->loadSound = [this](QString *) -> SoundOutput * {
        ++loads_;
        return &sound_;
    };
    entry->chooseStackSize = [this] { return std::optional<int>(stackSize_); };
    form->show();
    // Failing to become active gives a warning and not a failure; the checks that follow decide.
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    // The sound setting is read once the first frame is out, before any key can come.
    form->repaint();
    // Runs what the first frame has queued, the reading of the setting included. Without it the
    // first keys could come before the sound is there.
    QCoreApplication::processEvents();
    return form;
}

// Sends one click per character, so the box changes once per letter as in real typing. Setting the
// whole text at once would be handled as a paste, with one change for several letters.
void HeadsDownTest::type(Form1 &form, const QString &keys) {
    for (const QChar key : keys) {
        if (key == u'\n')
            QTest::keyClick(text1(form), Qt::Key_Return);
        else
            QTest::keyClicks(text1(form), QString(key));
    }
}

void HeadsDownTest::keysSound_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("heard");
    // How often the sound output is asked for: 1 when the mode is on, even if nothing is played,
    // and 0 when it is off.
    QTest::addColumn<int>("loads");
    QTest::newRow("tones: letters, a dropped key, Enter")
        << "tones"
        << "abcdx\n"
        << QStringList{"A", "B", "C", "D", "buzz", "chord"} << 1;
    QTest::newRow("tones: digits are their letters")
        << "tones"
        << "1234" << QStringList{"A", "B", "C", "D"} << 1;
    // Nothing is recorded, so no chord sounds, but the output was loaded when the window opened.
    QTest::newRow("tones: Enter on an empty box") << "tones"
                                                  << "\n"
                                                  << QStringList{} << 1;
    // The box keeps four pending letters. The fifth pushes the first A into the tally without
    // Enter, and the chord belongs to Enter.
    QTest::newRow("tones: a fifth key records without a chord")
        << "tones"
        << "abcda" << QStringList{"A", "B", "C", "D", "A"} << 1;
    QTest::newRow("speech: letters spoken") << "speech"
                                            << "ab\n"
                                            << QStringList{"say A", "say B", "chord"} << 1;
    QTest::newRow("speech: a dropped key buzzes") << "speech"
                                                  << "x" << QStringList{"buzz"} << 1;
    QTest::newRow("off: nothing, and nothing loaded") << "off"
                                                      << "abx\n"
                                                      << QStringList{} << 0;
    // An unknown mode behaves as off, and keysSound checks that the stored word is left as it was.
    QTest::newRow("not a mode is off") << "loud"
                                       << "ab" << QStringList{} << 0;
}

void HeadsDownTest::keysSound() {
    QFETCH(QString, mode);
    QFETCH(QString, keys);
    QFETCH(QStringList, heard);
    QFETCH(int, loads);
    setStoredMode(mode);
    auto form = openWindow();
    type(*form, keys);
    QCOMPARE(sound_.heard, heard);
    QCOMPARE(loads_, loads);
    // Opening the window and typing must not rewrite the setting, whatever it holds.
    QCOMPARE(QSettings().value("Sound/mode").toString(), mode);
}

// The answers are not lost: the buzz would have them typed again, and counted twice.
void HeadsDownTest::heldAnswersPlayTheFallingToneOnly() {
    MessageBoxCatcher catcher;
    auto form = openWindow();
    // Made read-only after the window has opened, so that opening works and the save on Enter is
    // what fails.
    QVERIFY(QFile::setPermissions(tally_->path(), QFile::ReadOwner | QFile::ReadUser));
    type(*form, QStringLiteral("ab\n"));
    QCOMPARE(sound_.heard, (QStringList{"A", "B", "held"}));
    type(*form, QStringLiteral("c\n"));
    // The second Enter fails too. A and B are still held and C joins them, with one falling tone
    // for the commit and not one per answer.
    QCOMPARE(sound_.heard, (QStringList{"A", "B", "held", "C", "held"}));
    QVERIFY(QFile::setPermissions(tally_->path(),
                                  QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner));
    // With the file writable again, this commit takes the three held answers along with D, and the
    // normal chord returns.
    type(*form, QStringLiteral("d\n"));
    QCOMPARE(sound_.heard.last(), QStringLiteral("chord"));
    // Each letter was typed once and stands at 1: the held answers were neither lost nor recorded
    // again on the retries.
    QVERIFY(WithoutRuns(tally_->content()).contains("A=1\nB=1\nC=1\nD=1\n"));
}

void HeadsDownTest::withoutADeviceOneNoticeAndTypingGoesOn() {
    // Set before the window opens, since the output is asked for then.
    sound_.deviceProblem = QStringLiteral("没有声音输出设备");
    auto form = openWindow();
    type(*form, QStringLiteral("abx\n"));
    const QString notice = form->findChild<NoticeBar *>()->text();
    // Two letters, a dropped key and Enter each wanted a sound, yet the text appears one time.
    QCOMPARE(notice.count(QStringLiteral("声音提示无法播放：没有声音输出设备")), 1);
    QVERIFY(WithoutRuns(tally_->content()).contains("A=1\nB=1\n"));
    // A missing device leaves the user's choice alone, so the tones can return once there is a
    // device.
    QCOMPARE(QSettings().value("Sound/mode").toString(), QStringLiteral("tones"));
    QVERIFY(sound_.heard.isEmpty());

    // The device going away later says so once, too.
    sound_.deviceProblem.clear();
    // The comma makes the first window go before the second is built; the two are never open on
    // the same tally together.
    auto second = (form.reset(), openWindow());
    type(*second, QStringLiteral("a"));
    sound_.opened = false;
    sound_.fail(QStringLiteral("声音输出设备已不可用"));
    type(*second, QStringLiteral("b"));
    // B was typed while the output was closed, so A remains the one sound heard.
    QCOMPARE(sound_.heard, QStringList{"A"});
    QVERIFY(second->findChild<NoticeBar *>()->text().contains(
        QStringLiteral("声音提示无法播放：声音输出设备已不可用")));

    // Cues still reach the output, which opens the device again; once it plays, the notice
    // goes.
    sound_.opened = true;
    // An empty problem through the same callback tells the window that the output plays again.
    sound_.fail(QString());
    type(*second, QStringLiteral("c"));
    QCOMPARE(sound_.heard, (QStringList{"A", "C"}));
    QVERIFY(!second->findChild<NoticeBar *>()->text().contains(QStringLiteral("声音提示")));
}

void HeadsDownTest::speechWithoutAnEngineIsDisabled() {
    sound_.speechProblem = QStringLiteral("没有语音引擎");
    setStoredMode(QStringLiteral("speech"));
    auto form = openWindow();
    auto *entry = form->findChild<HeadsDownEntry *>();
    QCOMPARE(entry->soundSpeech->text(), QStringLiteral("朗读（不可用：没有语音引擎）"));
    QVERIFY(!entry->soundSpeech->isEnabled());
    // The letter A would need speech and stays silent. The buzz for the dropped x is a tone and
    // still sounds.
    type(*form, QStringLiteral("ax"));
    QCOMPARE(sound_.heard, QStringList{"buzz"});
    // Ctrl+T passes over what cannot be chosen.
    entry->cycleSound->trigger();
    QCOMPARE(QSettings().value("Sound/mode").toString(), QStringLiteral("off"));
    // From off, the first trigger selects tones; the second passes over speech and lands on off
    // again.
    entry->cycleSound->trigger();
    entry->cycleSound->trigger();
    QCOMPARE(QSettings().value("Sound/mode").toString(), QStringLiteral("off"));
}

void HeadsDownTest::ctrlTCyclesAndStoresTheSetting() {
    setStoredMode(QStringLiteral("off"));
    auto form = openWindow();
    auto *entry = form->findChild<HeadsDownEntry *>();
    QVERIFY(entry->soundOff->isChecked());
    // The order of the cycle starting from off; said holds the notice for the same index.
    const QStringList expected{"tones", "speech", "off"};
    const QStringList said{"声音：音调", "声音：语音", "声音：关闭"};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(text1(*form), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(QSettings().value("Sound/mode").toString(), expected[i]);
        QVERIFY2(form->findChild<NoticeBar *>()->text().contains(said[i]),
                 qPrintable(form->findChild<NoticeBar *>()->text()));
    }
    // The mode switched to, when on, is heard: the chord, then the word spoken.
    QCOMPARE(sound_.heard, (QStringList{"chord", "say 语音"}));
    QVERIFY(entry->soundOff->isChecked());
    // Ctrl+T must not leave a letter in the answer box.
    QVERIFY(text1(*form)->text().isEmpty());
    // Opening in off loads nothing. The first switch loads the output, and the later ones use it
    // again.
    QCOMPARE(loads_, 1);
}

// Each step: "keys:<keys>" ("\n" is Enter), "start:<size>" (Ctrl+B), "end", "undo" (Ctrl+Z),
// "restart" (close the window and open it again).
void HeadsDownTest::stacks_data() {
    QTest::addColumn<QStringList>("steps");
    // The [Stack] section expected in the file, without its letters; empty when no stack is open.
    QTest::addColumn<QByteArray>("stack");
    // The text of the stack line; empty when the line is hidden.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("heard");
    // A text the notice must contain. Empty means that no stack's end is announced there, though
    // another notice may show.
    QTest::addColumn<QString>("notice");

    QTest::newRow("exact") << QStringList{"start:3", "keys:abc\n"}
                           << QByteArray("[Stack]\nSize=3\nDone=3\n") << "本叠：3 / 3 ✓"
                           << QStringList{"A", "B", "C", "complete"} << "";
    // The first Enter leaves the stack at 1 of 3 and gives the plain chord; the one that fills it
    // gives "complete" instead.
    QTest::newRow("exact over two commits")
        << QStringList{"start:3", "keys:a\n", "keys:bc\n"}
        << QByteArray("[Stack]\nSize=3\nDone=3\n") << "本叠：3 / 3 ✓"
        << QStringList{"A", "chord", "B", "C", "complete"} << "";
    // The line counts pending letters and so shows 2, while Done stays 0 until they are recorded.
    QTest::newRow("pending answers reach the size: no tick yet")
        << QStringList{"start:2", "keys:ab"} << QByteArray("[Stack]\nSize=2\nDone=0\n")
        << "本叠：2 / 2" << QStringList{"A", "B"} << "";
    QTest::newRow("short, ended") << QStringList{"start:3", "keys:ab\n", "end"} << QByteArray()
                                  << "本叠结束：2 / 3，少了 1 张，请核对"
                                  << QStringList{"A", "B", "chord"} << "";
    QTest::newRow("short, ended, then typing on")
        << QStringList{"start:3", "keys:ab\n", "end", "keys:c\n"} << QByteArray()
        << "本叠结束：2 / 3，少了 1 张，请核对" << QStringList{"A", "B", "chord", "C", "chord"}
        << "";
    QTest::newRow("exact, ended: nothing to check")
        << QStringList{"start:1", "keys:a\n", "end"} << QByteArray() << ""
        << QStringList{"A", "complete"} << "";
    // The third letter passes the size of 2, so "over" takes the place of its tone while it is
    // still pending. Enter then gives the chord, not "complete".
    QTest::newRow("over") << QStringList{"start:2", "keys:abc\n"}
                          << QByteArray("[Stack]\nSize=2\nDone=3\n")
                          << "本叠：3 / 2，多了 1 张，请核对"
                          << QStringList{"A", "B", "over", "chord"} << "";
    // Ctrl+Z takes back the commit of C alone. Done goes from 3 to 2, and the tick returns without
    // a new sound.
    QTest::newRow("over, taken back") << QStringList{"start:2", "keys:ab\n", "keys:c\n", "undo"}
                                      << QByteArray("[Stack]\nSize=2\nDone=2\n") << "本叠：2 / 2 ✓"
                                      << QStringList{"A", "B", "complete", "over", "chord"} << "";
    QTest::newRow("over, ended") << QStringList{"start:1", "keys:ab\n", "end"} << QByteArray()
                                 << "本叠结束：2 / 1，多了 1 张，请核对"
                                 << QStringList{"A", "over", "chord"} << "";
    QTest::newRow("a stack's start is a step of its own, taken back first")
        << QStringList{"keys:a\n", "start:2", "undo"} << QByteArray() << ""
        << QStringList{"A", "chord"} << "";
    // After the restart Ctrl+Z no longer removes the stack's start. The stack stays open, and its
    // count does not drop below 0.
    QTest::newRow("take back at 0 stays at 0")
        << QStringList{"keys:a\n", "start:2", "restart", "undo"}
        << QByteArray("[Stack]\nSize=2\nDone=0\n") << "本叠：0 / 2" << QStringList{"A", "chord"}
        << "";
    // A and B are recorded before the stack opens and do not count in it. Ending commits the
    // pending C, which makes 1 of 3.
    QTest::newRow("pending answers go in before the stack starts")
        << QStringList{"keys:ab", "start:3", "keys:c", "end"} << QByteArray()
        << "本叠结束：1 / 3，少了 2 张，请核对" << QStringList{"A", "B", "C"} << "";
    QTest::newRow("a new stack clears how the last one ended")
        << QStringList{"start:3", "keys:a\n", "end", "start:2"}
        << QByteArray("[Stack]\nSize=2\nDone=0\n") << "本叠：0 / 2" << QStringList{"A", "chord"}
        << "";
    // The line now belongs to the new stack, so the result of the old one goes to the notice.
    QTest::newRow("a new stack ends the open one")
        << QStringList{"start:3", "keys:a\n", "start:2"} << QByteArray("[Stack]\nSize=2\nDone=0\n")
        << "本叠：0 / 2" << QStringList{"A", "chord"} << "本叠结束：1 / 3，少了 2 张，请核对";
    // Done=2 comes back from the file, so the first letter in the new window is the third sheet.
    QTest::newRow("restart in the middle")
        << QStringList{"start:3", "keys:ab\n", "restart", "keys:c\n"}
        << QByteArray("[Stack]\nSize=3\nDone=3\n") << "本叠：3 / 3 ✓"
        << QStringList{"A", "B", "chord", "C", "complete"} << "";
    // Closing records the two pending letters, which gives Done=2 without a chord.
    QTest::newRow("closing commits into the stack")
        << QStringList{"start:3", "keys:ab", "restart"} << QByteArray("[Stack]\nSize=3\nDone=2\n")
        << "本叠：2 / 3" << QStringList{"A", "B"} << "";
}

// Plays the steps in order in one window, or two with a restart, and looks at the file, the line,
// the sounds and the notice once at the end.
void HeadsDownTest::stacks() {
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, stack);
    QFETCH(QString, line);
    QFETCH(QStringList, heard);
    QFETCH(QString, notice);
    auto form = openWindow();
    for (const QString &step : steps) {
        if (step.startsWith(QStringLiteral("keys:"))) {
            type(*form, step.mid(5));
        } else if (step.startsWith(QStringLiteral("start:"))) {
            // Must come before Ctrl+B, whose handling calls the hook that returns this size.
            stackSize_ = step.mid(6).toInt();
            QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
        } else if (step == QStringLiteral("end")) {
            form->findChild<HeadsDownEntry *>()->endStack->trigger();
        } else if (step == QStringLiteral("undo")) {
            QTest::keyClick(text1(*form), Qt::Key_Z, Qt::ControlModifier);
        } else if (step == QStringLiteral("restart")) {
            // close comes first so that the window's own closing work runs; the old form is then
            // destroyed before the new one opens the same tally.
            form->close();
            form.reset();
            form = openWindow();
        }
    }
    const QByteArray content = WithoutRuns(tally_->content());
    const qsizetype section = content.indexOf("[Stack]");
    // The letters the stack keeps for its second pass are verify_pass_test's.
    QByteArray counted = section < 0 ? QByteArray() : content.mid(section);
    // Cuts the line together with its line break: for "Letters=AB\n" that is 11 bytes, leaving the
    // lines around it as they were.
    if (const qsizetype letters = counted.indexOf("Letters="); letters >= 0)
        counted.remove(letters, counted.indexOf('\n', letters) + 1 - letters);
    QCOMPARE(counted, stack);
    // A hidden label may still hold an old text, so its visibility decides first.
    QCOMPARE(stackLine(*form)->isVisible() ? stackLine(*form)->text() : QString(), line);
    // Each stack's size box is announced by its cue; the table lists the other cues.
    QStringList cues = sound_.heard;
    // removeAll returns how many it removed, so this both checks for one "dialog" per start step
    // and strips them before the next comparison.
    QCOMPARE(cues.removeAll(QStringLiteral("dialog")),
             steps.filter(QStringLiteral("start:")).size());
    QCOMPARE(cues, heard);
    const QString shown = form->findChild<NoticeBar *>()->text();
    QVERIFY2(notice.isEmpty() ? !shown.contains(QStringLiteral("本叠结束"))
                              : shown.contains(notice),
             qPrintable(shown));
}

// Compares the layout before and after a stack starts: the window gains the height of the line,
// and the other controls stay put.
void HeadsDownTest::stackLineGrowsTheWindowDownward() {
    auto form = openWindow();
    QList<QRect> before;
    // Direct children alone, since their positions are relative to the window itself. The index in
    // this list is also the index in before.
    const QList<QWidget *> controls = form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls)
        before << control->geometry();
    const QSize size = form->size();
    const QLabel *version = form->findChild<QLabel *>(QStringLiteral("Label3"));
    const NoticeBar *notice = form->findChild<NoticeBar *>();
    stackSize_ = 30;
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(notice->text(), QStringLiteral("本叠已开始：30 张（Ctrl+Z 撤销）"));
    // The next answer saved clears the notice; the line stays.
    type(*form, QStringLiteral("a\n"));
    QCOMPARE(notice->text(), QString());
    QLabel *line = stackLine(*form);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("本叠：1 / 30"));
    QVERIFY(line->y() >= version->geometry().bottom());
    QCOMPARE(form->width(), size.width());
    // Grows by exactly the line's height, so nothing above had to be squeezed.
    QCOMPARE(form->height(), size.height() + line->height());
    for (qsizetype n = 0; n < controls.size(); ++n) {
        if (controls[n] != line && controls[n]->isVisible())
            QCOMPARE(controls[n]->geometry(), before[n]);
    }
    // The text needs no more width than the label has, so it is not cut off. This is checked again
    // below for the longer text of a stack that ended short.
    QVERIFY(line->sizeHint().width() <= line->width());
    form->findChild<HeadsDownEntry *>()->endStack->trigger();
    QCOMPARE(notice->text(), QStringLiteral("本叠已结束（Ctrl+Z 撤销）"));
    type(*form, QStringLiteral("b\n"));
    // Ended short: the line says so, where it was.
    QCOMPARE(line->text(), QStringLiteral("本叠结束：1 / 30，少了 29 张，请核对"));
    QCOMPARE(form->height(), size.height() + line->height());
    QVERIFY(line->sizeHint().width() <= line->width());
}

// The second pass of a stack whose third sheet was mistyped (D for C): the letters typed are
// compared, not recorded; the slip is corrected as a step of its own; the end says the figures.
void HeadsDownTest::aStackKeyedTwiceIsCorrected() {
    auto form = openWindow();
    stackSize_ = 4;
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    // Fills the stack of 4 with its third sheet wrong: C stays at 0 and D at 2.
    type(*form, QStringLiteral("abdd\n"));
    // Drops the sounds of the first pass, so the list compared below covers the second one alone.
    sound_.heard.clear();
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QLabel *line = form->findChild<QLabel *>(QStringLiteral("VerifyLine"));
    QCOMPARE(line->text(), QStringLiteral("核对：第 1 / 4 张"));
    // A and B match. C meets the recorded D, so the pass stays on sheet 3 and asks once more.
    type(*form, QStringLiteral("abc"));
    QCOMPARE(line->text(), QStringLiteral("第 3 张不符，请再输入一次"));
    // Nothing typed in the pass is recorded, and the report does not move.
    QVERIFY(WithoutRuns(tally_->content()).startsWith("[Statistics]\nA=1\nB=1\nC=0\nD=2\n"));
    // The same letter a second time settles it: one answer moves from D to C, so D goes from 2 to
    // 1 and C from 0 to 1.
    type(*form, QStringLiteral("c"));
    QVERIFY(WithoutRuns(tally_->content()).startsWith("[Statistics]\nA=1\nB=1\nC=1\nD=1\n"));
    QCOMPARE(line->text(), QStringLiteral("核对：第 4 / 4 张"));
    type(*form, QStringLiteral("d"));
    // One entry slip in 4 sheets gives 25.0%.
    const QString end =
        QStringLiteral("核对结束：4 张，1 处不符（录入失误 1，核对失误 0），录入错误率 25.0%");
    // Said once: in the notice, the line keeping its figure.
    QCOMPARE(line->text(), QStringLiteral("核对完毕：4 张"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(end));
    // In order: the start, A and B matching, the first C, the second C correcting, then D matching
    // and ending the pass.
    QCOMPARE(sound_.heard,
             (QStringList{"dialog", "tick", "tick", "mismatch", "chord", "tick", "complete"}));
    // The fields are the sheet counted from 1, the letter recorded, the letter of the second pass
    // and the kind of difference.
    QVERIFY(WithoutRuns(tally_->content()).contains("Differences=3,D,C,录入失误\n"));
    QVERIFY(WithoutRuns(tally_->content()).contains("Slips=1\n"));
    // The correction is a step: Ctrl+Z takes it back whole, the pass's state with it, and
    // puts the pass back at that sheet; Ctrl+Y puts it back, the pass at the sheet after it.
    QTest::keyClick(text1(*form), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(WithoutRuns(tally_->content()).startsWith("[Statistics]\nA=1\nB=1\nC=0\nD=2\n"));
    const std::optional<VerifyState> before = VerifyStateIn(WithoutRuns(tally_->content()));
    // Stops here when no state can be read, because the lines below look into it.
    QVERIFY(before);
    QCOMPARE(before->letters, QStringLiteral("ABDD"));
    QCOMPARE(before->slips, 0);
    QCOMPARE(before->differences, QString());
    QVERIFY(before->active);
    // Positions count from 0, so 2 is the third sheet. The first C is kept as the doubt, as it was
    // before the second one confirmed it.
    QCOMPARE(before->position, 2);
    QCOMPARE(before->doubt, std::optional<QChar>(u'C'));
    QTest::keyClick(text1(*form), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(WithoutRuns(tally_->content()).startsWith("[Statistics]\nA=1\nB=1\nC=1\nD=1\n"));
    const std::optional<VerifyState> after = VerifyStateIn(WithoutRuns(tally_->content()));
    QCOMPARE(after->letters, QStringLiteral("ABCD"));
    QCOMPARE(after->slips, 1);
    // The fourth sheet. The D typed there before the undo is not replayed, so the pass is open
    // again although it had ended.
    QCOMPARE(after->position, 3);
    QVERIFY(after->active);
}

void HeadsDownTest::aSheetSkippedInTheSecondPassIsAligned() {
    auto form = openWindow();
    stackSize_ = 5;
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    type(*form, QStringLiteral("abcda\n"));
    auto *verify = form->findChild<VerifyEntry *>();
    verify->verifyStack->trigger();
    // Aligning is available only once a skipped sheet has been suggested.
    QVERIFY(!verify->align->isEnabled());
    // Two letters that are the next two sheets': offered at once, nothing corrected.
    type(*form, QStringLiteral("acd"));
    QLabel *line = form->findChild<QLabel *>(QStringLiteral("VerifyLine"));
    QVERIFY2(line->text().startsWith(QStringLiteral("第 2 张似乎漏了核对")),
             qPrintable(line->text()));
    QVERIFY(verify->align->isEnabled());
    verify->align->trigger();
    const QString notice = form->findChild<NoticeBar *>()->text();
    QVERIFY2(notice.contains(QStringLiteral("已对齐：第 2 张似乎漏了核对")), qPrintable(notice));
    // Aligning has used C and D for sheets 3 and 4, so one letter is left and ends the pass.
    type(*form, QStringLiteral("a"));
    QCOMPARE(line->text(), QStringLiteral("核对完毕：5 张"));
    // The skipped sheet counts as a difference but as neither kind of slip, so the entry error
    // rate is 0 of 5.
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(
        QStringLiteral("核对结束：5 张，1 处不符（录入失误 0，核对失误 0），录入错误率 0.0%")));
    // The dash stands where the second pass has no letter for sheet 2.
    QVERIFY(WithoutRuns(tally_->content()).contains("Differences=2,B,-,漏核对\n"));
}

// Ctrl+Z in a pass without a correction of its own stops the pass where it is, and never
// reopens the stack under it; Ctrl+Y resumes it there.
void HeadsDownTest::ctrlZDuringAPassStopsItAndCtrlYResumesIt() {
    auto form = openWindow();
    stackSize_ = 3;
    QTest::keyClick(text1(*form), Qt::Key_B, Qt::ControlModifier);
    type(*form, QStringLiteral("abc\n"));
    auto *verify = form->findChild<VerifyEntry *>();
    QLabel *lastInput = form->findChild<QLabel *>(QStringLiteral("Label2"));
    QCOMPARE(lastInput->text(), QStringLiteral("最后输入：ABC"));
    // The pass shows nothing of the first: its own letters only.
    verify->verifyStack->trigger();
    QCOMPARE(lastInput->text(), QStringLiteral("最后输入："));
    type(*form, QStringLiteral("a"));
    QCOMPARE(lastInput->text(), QStringLiteral("最后输入：A"));
    // Expected after the stop and after the resumed pass alike: neither may change what the first
    // pass recorded.
    const QByteArray counts = "[Statistics]\nA=1\nB=1\nC=1\nD=0\n";
    QTest::keyClick(text1(*form), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!verify->running());
    QVERIFY(WithoutRuns(tally_->content()).startsWith(counts));
    // An enabled action would mean that Ctrl+Z had gone past the pass and opened the finished
    // stack again.
    QVERIFY(!form->findChild<HeadsDownEntry *>()->endStack->isEnabled());
    QLabel *line = form->findChild<QLabel *>(QStringLiteral("VerifyLine"));
    // One letter was compared, so the pass waits at sheet 2.
    QCOMPARE(line->text(), QStringLiteral("核对已停止：第 2 / 3 张（Ctrl+Y 继续）"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("已停止核对")));
    // With the pass stopped, the label goes back to the letters of the first pass.
    QCOMPARE(lastInput->text(), QStringLiteral("最后输入：ABC"));
    QTest::keyClick(text1(*form), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(verify->running());
    QCOMPARE(line->text(), QStringLiteral("核对：第 2 / 3 张"));
    // Resumed at sheet 2, the pass needs two more letters; A is not asked for again.
    type(*form, QStringLiteral("bc"));
    QVERIFY(!verify->running());
    QVERIFY(WithoutRuns(tally_->content()).startsWith(counts));
    QCOMPARE(line->text(), QStringLiteral("核对完毕：3 张"));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(
        QStringLiteral("核对结束：3 张，0 处不符")));
}

QTEST_MAIN(HeadsDownTest)
#include "heads_down_test.moc"
