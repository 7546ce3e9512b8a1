/*
 * Drives the real window with simulated keys, mouse clicks, clipboard texts and fake file
 * failures, then compares the labels, the notice, the focus and the bytes of the tally file with
 * what is expected. A run starts from a temporary tally made in init; a test may write its
 * content, then opens a window that reads it at start, so content set later counts as a change
 * made by another program. Most file checks go through WithoutRuns before the bytes are compared.
 * Failures are staged by taking away write permission, naming a folder that does not exist or
 * making writes fail, and message boxes are answered by a catcher or a timer, since nobody is
 * there to click.
 */
#include "form1.h"
#include "operators/runs_section.h"

#include "failing_call.h"

#include "layout_scale.h"
#include "mRWINI.h"
#include "message_box_catcher.h"
#include "notice_bar.h"
#include "recovery/recovery_file.h"
#include "save_mode.h"
#include "temporary_tally.h"
#include "tools/operator_tools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The exact bytes a first start leaves on disk. Tests also write it as a known starting point and
// compare with it to prove that nothing was recorded, so a change to the stored layout shows up
// here first.
const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

} // namespace

// Qt Test finds the private slots by name: init and cleanup run around each test function and each
// of its data rows, and a slot ending in _data fills the table for the slot of the same name
// without that ending. The other members are plain helpers and are kept out of the slots section
// so that they are not run as tests.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesTheTallyFile();
    void startShowsStoredReportNoteAndVersion();
    void shownBeforeItsControlsAreMadeItIsAsShownAfter_data();
    void shownBeforeItsControlsAreMadeItIsAsShownAfter();
    void layoutFollowsTheTablesAtOneScale_data();
    void layoutFollowsTheTablesAtOneScale();
    void windowIsFixedWithoutMaximise();
    void noControlIsCutInDevicePixels_data();
    void noControlIsCutInDevicePixels();
    void reportAndVersionFitTheirLabels();
    void focusStartsInTheInputBoxAndTabsInOrder();
    void typedKeysAreFiltered();
    void fifthTypedAnswerRecordsTheLeftmost();
    void ctrlVIsDiscardedShiftInsertPastes();
    void pasteSaysWhatItRecords();
    void enterCommits();
    void escapeClearsFromTheNoteBox();
    void enterInTheNoteBoxStartsANewLine();
    void buttonsCommitAndClear();
    void clickOnTheReportCopiesIt();
    void closingCommitsAndSavesTheNote();
    void noteKeepsNoBreakSpacesAndShiftEnterBreaks();
    void mouseClickOnAButtonFocusesTheAnswerBox_data();
    void mouseClickOnAButtonFocusesTheAnswerBox();
    void enterAndEscapeLeaveTheFocus();
    void failedSavesShowWhileTheyLast();
    void closingWithHeldAnswersSavesThemElsewhere();
    void heldAnswersOfAChangedFile();
    void givingUpOnAFullDiskSaysTheFileStaysTorn();
    void threeButtonNoticeIsWhole_data();
    void threeButtonNoticeIsWhole();
    void heldAnswersAreSavedWithNoKeyPressed();
    void noteIsSavedWhenTypingPauses();
    void noteIsSavedWhenItsBoxLosesTheFocus();
    void pastedLongWordMakesTheNoteWrapAnywhere();
    void recordingFailureIsShownWithItsLetter();
    void failedWriteIsShownOnce();
    void recoveredAnswers_data();
    void recoveredAnswers();
    void unwritableRecoveryFileIsNamed();
    void publicMethodsDelegate();

private:
    std::unique_ptr<Form1> openWindow();
    // Looks a control up by object name at any depth below the window. The result is null when the
    // name or the type does not match and callers use it unchecked, so renaming a control in the
    // window breaks the tests that ask for it.
    template <typename T> T *control(Form1 &form, const char *name) {
        return form.findChild<T *>(QString::fromLatin1(name));
    }

    // Replaced for each test. The windows are locals of the test functions, so they are gone
    // before cleanup takes the tally away.
    std::unique_ptr<TemporaryTally> tally;
};

void Form1Test::init() {
    tally = std::make_unique<TemporaryTally>();
    // IniName is static and outlives a test. Clearing it makes the next window choose the name
    // itself, which firstStartCreatesTheTallyFile relies on when it expects "Sum".
    mRWINI::IniName.clear();
}

// Runs after failed tests too, so a tally changed by one test does not reach the next.
void Form1Test::cleanup() {
    tally.reset();
}

// Builds a window on the current tally, so any content must be set before the call. It waits for
// activation because Qt reports a focus widget only while one of the program's windows is active,
// and many tests send keys by focus.
std::unique_ptr<Form1> Form1Test::openWindow() {
    auto form = std::make_unique<Form1>();
    form->show();
    // A window that stays inactive is only logged and the test goes on; the warning then explains
    // focus checks that fail further down.
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

void Form1Test::firstStartCreatesTheTallyFile() {
    auto form = openWindow();
    // The window itself has filled in the name that init cleared.
    QCOMPARE(mRWINI::IniName, QStringLiteral("Sum"));
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
    // With a total of zero the report leaves out the lines of the four letters and shows the
    // average as 0.00 instead of dividing.
    QCOMPARE(control<QLabel>(*form, "Label1")->text(),
             QStringLiteral("统计结果：\n总计：0\n平均：0.00"));
    QCOMPARE(control<QLabel>(*form, "Label2")->text(), QStringLiteral("最后输入："));
    QCOMPARE(control<QPlainTextEdit>(*form, "Text2")->toPlainText(), QString());
}

void Form1Test::startShowsStoredReportNoteAndVersion() {
    // The doubled backslash puts a backslash and an n into the file, two characters on one line;
    // the note box must show them as a line break.
    tally->setContent("[Statistics]\nA=1\nB=0\nC=3\nD=0\n[Memory]\nLastChoices=ACCC\n"
                      "[Note]\nNote=first\\nsecond\n");
    auto form = openWindow();
    // The total is 1 + 3 = 4, so A has 1/4 = 25.00% and C 3/4 = 75.00%; the average is 4 over the
    // four letters, 1.00. An empty share keeps two digits before the point, 00.00%.
    QCOMPARE(control<QLabel>(*form, "Label1")->text(),
             QStringLiteral("统计结果：\nA=1, 25.00%\nB=0, 00.00%\nC=3, 75.00%\nD=0, 00.00%\n"
                            "总计：4\n平均：1.00"));
    QCOMPARE(control<QLabel>(*form, "Label2")->text(), QStringLiteral("最后输入：ACCC"));
    QCOMPARE(control<QLabel>(*form, "Label3")->text(),
             QStringLiteral("软件作者：Korvel，版本号：1.1.21"));
    QCOMPARE(control<QPlainTextEdit>(*form, "Text2")->toPlainText(),
             QStringLiteral("first\nsecond"));
    QCOMPARE(control<QLabel>(*form, "Label4")->text(), QStringLiteral("备注:"));
    QCOMPARE(control<QGroupBox>(*form, "Frame1")->title(), QStringLiteral("输入"));
    QCOMPARE(control<QGroupBox>(*form, "Frame2")->title(), QStringLiteral("统计结果"));
    QCOMPARE(control<QPushButton>(*form, "Command1")->text(), QStringLiteral("确定"));
    QCOMPARE(control<QPushButton>(*form, "Command2")->text(), QStringLiteral("清空"));
    // No file name was passed to the constructor, so the caption is the bare program name.
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora"));
}

void Form1Test::shownBeforeItsControlsAreMadeItIsAsShownAfter_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("fresh") << freshFile;
    // A stack's line and a key's line below the report, a held answer's notice.
    QTest::newRow("lines and a notice")
        << QByteArray("[Statistics]\nA=1\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=A\n"
                      "[Note]\nNote=\n[Key]\nAnswer=B\n[Stack]\nSize=3\nDone=1\n");
}

// The start shows the window before its controls are made; each control is then shown or
// hidden, placed and drawn as in a window shown once it is whole.
void Form1Test::shownBeforeItsControlsAreMadeItIsAsShownAfter() {
    QFETCH(QByteArray, content);
    tally->setContent(content);
    // The callback shows the window from inside the constructor, which is the early path under
    // test; the window below is built first and shown afterwards.
    Form1 early(nullptr, QString(), [](QWidget &window) { window.show(); });
    Form1 late;
    late.show();
    QVERIFY(QTest::qWaitForWindowExposed(&early));
    QVERIFY(QTest::qWaitForWindowExposed(&late));
    // Both lists come in the order of the child tree, so entry n of one belongs to entry n of the
    // other only while both windows create their controls in the same order.
    const QList<QWidget *> earlyControls = early.findChildren<QWidget *>();
    const QList<QWidget *> lateControls = late.findChildren<QWidget *>();
    // Checked before the loop, which indexes the second list by the size of the first.
    QCOMPARE(earlyControls.size(), lateControls.size());
    int shown = 0;
    for (qsizetype n = 0; n < earlyControls.size(); ++n) {
        // The class name is part of the key because a control may have no object name. If the
        // pairs drift apart, this text names the first control that differs.
        const QString name = QString::fromLatin1(earlyControls[n]->metaObject()->className()) +
                             u' ' + earlyControls[n]->objectName();
        QCOMPARE(earlyControls[n]->isVisible(), lateControls[n]->isVisible());
        QCOMPARE(earlyControls[n]->geometry(), lateControls[n]->geometry());
        shown += earlyControls[n]->isVisible() ? 1 : 0;
        QVERIFY2(name == QString::fromLatin1(lateControls[n]->metaObject()->className()) + u' ' +
                             lateControls[n]->objectName(),
                 qPrintable(name));
    }
    // Guards against a pass without substance: two windows with nearly all controls hidden would
    // also agree with each other.
    QVERIFY(shown > 10);
    QCOMPARE(early.size(), late.size());
    // Each drawn as the active window, with the answer box's focus and caret.
    const auto drawnActive = [](Form1 &form) {
        // Only one window is active at a time and an inactive one is drawn differently, so each is
        // activated just before its own picture is taken.
        form.activateWindow();
        // An empty image stands for a window that could not be activated.
        return QTest::qWaitForWindowActive(&form) ? form.grab().toImage() : QImage();
    };
    const QImage earlyDrawn = drawnActive(early);
    // Two empty images would compare equal, so the first must hold a picture before the comparison
    // means anything.
    QVERIFY(!earlyDrawn.isNull());
    QCOMPARE(earlyDrawn, drawnActive(late));
}

// One row for each named control: its parent and its place inside that parent, in twips. There are
// 1440 twips to the inch, so at 96 dots per inch 15 twips make a pixel: 120 is 8 pixels and 3255
// is 217.
void Form1Test::layoutFollowsTheTablesAtOneScale_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("Frame2") << "Frame2"
                            << "Form1" << QRect(120, 1200, 3255, 1695);
    QTest::newRow("Text2") << "Text2"
                           << "Frame2" << QRect(1920, 360, 1215, 1215);
    QTest::newRow("Label4") << "Label4"
                            << "Frame2" << QRect(1920, 180, 1215, 255);
    // Ends at 120 + 1815 = 1935, 15 twips past the left edge of Text2 at 1920: the table lets
    // neighbours overlap slightly, so the rectangles must not be assumed to be disjoint.
    QTest::newRow("Label1") << "Label1"
                            << "Frame2" << QRect(120, 240, 1815, 1335);
    QTest::newRow("Frame1") << "Frame1"
                            << "Form1" << QRect(120, 120, 3255, 975);
    QTest::newRow("Picture1") << "Picture1"
                              << "Frame1" << QRect(120, 240, 3015, 615);
    // Ends at 1920 + 1095 = 3015, exactly the width of Picture1. With no room to spare, rounding
    // alone could push its right edge out of the container.
    QTest::newRow("Command2") << "Command2"
                              << "Picture1" << QRect(1920, 0, 1095, 375);
    QTest::newRow("Command1") << "Command1"
                              << "Picture1" << QRect(720, 0, 1095, 375);
    QTest::newRow("Text1") << "Text1"
                           << "Picture1" << QRect(0, 60, 495, 270);
    // Ends at 420 + 255 = 675, 60 twips below the bottom of Picture1 at 615. This is the one
    // control left sticking out, which is why the check treats it apart.
    QTest::newRow("Label2") << "Label2"
                            << "Picture1" << QRect(0, 420, 3015, 255);
    QTest::newRow("Label3") << "Label3"
                            << "Form1" << QRect(120, 3000, 3255, 255);
}

void Form1Test::layoutFollowsTheTablesAtOneScale() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);

    Form1 form;
    // The scale comes from the font, so the expected pixels are computed with the window's own
    // font rather than written down, and the test holds on machines with other fonts.
    const double scale = LayoutScale(form.font());
    QVERIFY(scale >= 1.0);
    // The height 3255 is the lower edge of the version line, 3000 + 255; the width 3450 leaves 75
    // twips to the right of the frames, which end at 120 + 3255 = 3375.
    QCOMPARE(form.size(), ScaledRect(0, 0, 3450, 3255, scale).size());
    QWidget *widget = form.findChild<QWidget *>(name);
    QVERIFY(widget);
    // The geometry is relative to the parent, so the same numbers under another parent would be
    // another place on the screen.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    const QRect scaled = ScaledRect(twips.x(), twips.y(), twips.width(), twips.height(), scale);
    // Other controls are expected after being fitted into their container. Label2 keeps its plain
    // scaled rectangle, lower edge outside included.
    QCOMPARE(widget->geometry(),
             name == "Label2" ? scaled : InsideContainer(scaled, widget->parentWidget()->size()));
}

void Form1Test::noControlIsCutInDevicePixels_data() {
    QTest::addColumn<double>("ratio");
    // The whole ratios are the easy cases; at 1.25 and 1.5 positions and sizes fall between device
    // pixels and have to be rounded.
    for (const double ratio : {1.0, 1.25, 1.5, 2.0})
        QTest::newRow(qPrintable(QStringLiteral("device pixel ratio %1").arg(ratio))) << ratio;
}

// Qt rounds a control's position and size to device pixels separately; the result must stay
// inside its container's rounded size (Label2 is sized to cut its text).
void Form1Test::noControlIsCutInDevicePixels() {
    QFETCH(double, ratio);
    Form1 form;
    for (QWidget *control : form.findChildren<QWidget *>()) {
        const QWidget *container = control->parentWidget();
        // The window is never shown here, so isVisible would be false for each control;
        // isVisibleTo asks whether the control would appear if the window did. Controls without a
        // name, or in a container without one, are left out.
        if (control->objectName().isEmpty() || control->objectName() == "Label2" || !container ||
            container->objectName().isEmpty() || !control->isVisibleTo(&form))
            continue;
        const QRect rect = control->geometry();
        // Rounding the two parts apart can gain a pixel. At ratio 1.5 a control at 1 with width 1
        // ends at 2 + 2 = 4, while a container 2 wide has only 3 device pixels.
        const int right = qRound(rect.x() * ratio) + qRound(rect.width() * ratio);
        const int bottom = qRound(rect.y() * ratio) + qRound(rect.height() * ratio);
        QVERIFY2(rect.x() >= 0 && rect.y() >= 0, qPrintable(control->objectName()));
        QVERIFY2(right <= qRound(container->width() * ratio), qPrintable(control->objectName()));
        QVERIFY2(bottom <= qRound(container->height() * ratio), qPrintable(control->objectName()));
    }
}

void Form1Test::windowIsFixedWithoutMaximise() {
    Form1 form;
    // Equal limits are what keeps the size fixed. Code that grows the window for a notice has to
    // move both.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    const QIcon icon = form.windowIcon();
    // QIcon returns a pixmap no larger than asked but possibly smaller, so equality shows that the
    // icon can fill each of these sizes.
    for (const int size : {16, 32, 48})
        QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    // A QLineEdit takes 32767 characters by default and cuts off the rest, which would lose
    // answers from a long paste without a word.
    QVERIFY(control<QLineEdit>(form, "Text1")->maxLength() > 1'000'000);
    // With input methods off for this box, letters arrive as plain key presses, which is where the
    // filter for answers works.
    QVERIFY(!control<QLineEdit>(form, "Text1")->testAttribute(Qt::WA_InputMethodEnabled));
}

void Form1Test::reportAndVersionFitTheirLabels() {
    // ZIK0ZJ is 2147483647 in base 36, the largest signed 32-bit number, so all four letter lines
    // appear and carry long counts.
    tally->setContent("[Statistics]\nA=ZIK0ZJ\nB=ZIK0ZJ\nC=ZIK0ZJ\nD=ZIK0ZJ\n");
    Form1 form;
    for (const char *name : {"Label1", "Label3"}) {
        QLabel *label = control<QLabel>(form, name);
        // The huge rectangle leaves the text unwrapped and uncut, which gives the height it needs
        // by itself.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, label->text());
        QVERIFY2(needed.height() <= label->height(), name);
    }
    QLabel *label3 = control<QLabel>(form, "Label3");
    // The version line is a single line, so its width is checked as well as its height.
    QVERIFY(label3->fontMetrics().horizontalAdvance(label3->text()) <= label3->width());
}

void Form1Test::focusStartsInTheInputBoxAndTabsInOrder() {
    auto form = openWindow();
    // The first name is read before any key is sent: it is the focus the window starts with.
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Four Tabs give five names, and the last closes the circle. That last Tab is pressed in the
    // note box, where a plain text editor would by default insert a tab character instead of
    // moving on.
    QCOMPARE(order, (QStringList{"Text1", "Command1", "Command2", "Text2", "Text1"}));
}

void Form1Test::typedKeysAreFiltered() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    // Of these characters only a and b are answers; the 5, the e, the blank and the tab must leave
    // no trace in the box.
    QTest::keyClicks(text1, QStringLiteral("a5e b\t"));
    QCOMPARE(text1->text(), QStringLiteral("ab"));
    QTest::keyClick(text1, Qt::Key_Backspace);
    QCOMPARE(text1->text(), QStringLiteral("a"));
    QTest::keyClicks(text1, QStringLiteral("b12"));
    // Digits 1 to 4 are answers too and stay as typed while they are pending; they become letters
    // when something is recorded.
    QCOMPARE(text1->text(), QStringLiteral("ab12"));
    QCOMPARE(control<QLabel>(*form, "Label2")->text(), QStringLiteral("最后输入：ab12"));
    // Four pending answers fit into the box, so nothing has reached the file yet, although the
    // last-input line already shows them.
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
}

void Form1Test::fifthTypedAnswerRecordsTheLeftmost() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    QTest::keyClicks(text1, QStringLiteral("cdab"));
    // The caret is put in the middle so that the fifth key lands between answers and not at the
    // end.
    text1->setCursorPosition(2);
    QTest::keyClicks(text1, QStringLiteral("1"));
    // The key makes cd1ab, which is C D A A B. The leftmost, C, is recorded, the other four stay
    // in capitals, and the caret goes to the end.
    QCOMPARE(text1->text(), QStringLiteral("DAAB"));
    QCOMPARE(text1->cursorPosition(), 4);
    QTest::keyClicks(text1, QStringLiteral("c"));
    QCOMPARE(text1->text(), QStringLiteral("AABC"));
    // The second overflow turned DAAB and c into D A A B C and recorded the D. The file therefore
    // holds C and D, in the order they left the box.
    QCOMPARE(WithoutRuns(tally->content()),
             QByteArray("[Statistics]\nA=0\nB=0\nC=1\nD=1\n[Memory]\n"
                        "LastChoices=CD\n[Note]\nNote=\n"));
    // The line joins the recorded CD with the pending AABC.
    QCOMPARE(control<QLabel>(*form, "Label2")->text(), QStringLiteral("最后输入：CDAABC"));
}

void Form1Test::ctrlVIsDiscardedShiftInsertPastes() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    const NoticeBar *notice = form->findChild<NoticeBar *>();
    QGuiApplication::clipboard()->setText(QStringLiteral("ABCDAB"));
    // The clipboard holds valid answers, so an empty box afterwards shows that the key was
    // refused, not that the text was unfit.
    QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text1->text(), QString());
    QCOMPARE(notice->text(), QStringLiteral("粘贴请用 Shift+Insert"));
    QTest::keyClick(text1, Qt::Key_Insert, Qt::ShiftModifier);
    // Six answers go in and the box keeps the last four: A and B are recorded at once, C D A B
    // stay pending.
    QCOMPARE(text1->text(), QStringLiteral("CDAB"));
    QCOMPARE(text1->cursorPosition(), 4);
    QVERIFY(WithoutRuns(tally->content()).contains("LastChoices=AB\n"));
    // The check looks for the sentence inside the notice, which may carry other texts beside it.
    QVERIFY2(notice->text().contains(QStringLiteral("粘贴：记录 2 个答案，4 个待记录。")),
             qPrintable(notice->text()));
}

// A paste says what it records, other letters under keys of their own included; full-width
// answers, typed or pasted, are taken as the ASCII ones.
void Form1Test::pasteSaysWhatItRecords() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    const NoticeBar *notice = form->findChild<NoticeBar *>();
    // Without the blank and the line break these are nine entries: A B A B X Y Z C D. The first
    // five are recorded at once and the last four stay in the box.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab12 xyz\nCD"));
    QTest::keyClick(text1, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(text1->text(), QStringLiteral("YZCD"));
    QTest::keyClick(text1, Qt::Key_Return);
    // Other letters get keys of their own after the four counts, and LastChoices keeps only the
    // last five entries, so the first four answers no longer appear in it.
    QCOMPARE(WithoutRuns(tally->content()),
             QByteArray("[Statistics]\nA=2\nB=2\nC=1\nD=1\nX=1\nY=1\nZ=1\n[Memory]\n"
                        "LastChoices=XYZCD\n[Note]\nNote=\n"));
    // The notice counts answers A to D only: A B A B recorded and C D pending, with X, Y and Z
    // named apart even though Y and Z were still in the box at the time of the paste.
    QVERIFY2(notice->text().contains(QStringLiteral(
                 "粘贴：记录 4 个答案，2 个待记录；另记 3 个其他字符（X、Y、Z），不计入统计。")),
             qPrintable(notice->text()));
    // As an input method in full-width mode types them: keys with no key code of their own.
    for (const QChar key : QStringLiteral("Ａｂ１")) {
        // Built by hand to carry a full-width character with an unknown key code. sendEvent
        // handles it before returning, so an event on the stack is enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
        QApplication::sendEvent(text1, &press);
    }
    // Typing converts the width but keeps the case; the letters turn to capitals when an answer is
    // recorded.
    QCOMPARE(text1->text(), QStringLiteral("Ab1"));
    QGuiApplication::clipboard()->setText(QStringLiteral("ｃ４"));
    QTest::keyClick(text1, Qt::Key_Insert, Qt::ShiftModifier);
    // The pending A b 1 and the pasted c 4 make A B A C D; the leftmost A is recorded, which
    // raises its count from 2 to 3.
    QCOMPARE(text1->text(), QStringLiteral("BACD"));
    QVERIFY(WithoutRuns(tally->content()).contains("\nA=3\n"));
}

void Form1Test::enterCommits() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    // The note is set without typing in it. The commit must write it along with the answers, the
    // line break stored as a backslash and an n.
    control<QPlainTextEdit>(*form, "Text2")->setPlainText(QStringLiteral("one\ntwo"));
    QTest::keyClicks(text1, QStringLiteral("1b2D"));
    // Held modifiers must not stop a commit: Return is sent with Shift here, and Enter, the keypad
    // key with a code of its own, with Ctrl below.
    QTest::keyClick(text1, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(text1->text(), QString());
    // 1b2D reads as A, B, B, D: digits and letters count alike, whatever their case.
    QCOMPARE(WithoutRuns(tally->content()),
             QByteArray("[Statistics]\nA=1\nB=2\nC=0\nD=1\n[Memory]\n"
                        "LastChoices=ABBD\n[Note]\nNote=one\\ntwo\n"));
    QTest::keyClicks(text1, QStringLiteral("c"));
    QTest::keyClick(text1, Qt::Key_Enter, Qt::ControlModifier);
    QVERIFY(WithoutRuns(tally->content()).contains("LastChoices=ABBDC\n"));
}

void Form1Test::escapeClearsFromTheNoteBox() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    QPlainTextEdit *text2 = control<QPlainTextEdit>(*form, "Text2");
    QTest::keyClicks(text1, QStringLiteral("ab"));
    // The focus is moved away first, since Escape has to clear the answer box from elsewhere in
    // the window.
    text2->setFocus();
    QTest::keyClick(text2, Qt::Key_Escape);
    QCOMPARE(text1->text(), QString());
    QCOMPARE(control<QLabel>(*form, "Label2")->text(), QStringLiteral("最后输入："));
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
    // The key must not pull the operator out of the note.
    QCOMPARE(QApplication::focusWidget(), text2);
}

void Form1Test::enterInTheNoteBoxStartsANewLine() {
    auto form = openWindow();
    QPlainTextEdit *text2 = control<QPlainTextEdit>(*form, "Text2");
    // A pending answer is left in the box so that a wrongly committed Return would show, both in
    // the box and in the file.
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("a"));
    text2->setFocus();
    QTest::keyClicks(text2, QStringLiteral("x"));
    QTest::keyClick(text2, Qt::Key_Return);
    QTest::keyClicks(text2, QStringLiteral("y"));
    QCOMPARE(text2->toPlainText(), QStringLiteral("x\ny"));
    QCOMPARE(control<QLineEdit>(*form, "Text1")->text(), QStringLiteral("a"));
    // Read right after the last key, before the pause that saves the note, so neither the answer
    // nor the note is in the file.
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
}

void Form1Test::buttonsCommitAndClear() {
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    QTest::keyClicks(text1, QStringLiteral("dd"));
    // Clearing throws the pending answers away; the same two keys are typed again below and
    // recorded by the other button, which ends at D=2 and not 4.
    QTest::mouseClick(control<QPushButton>(*form, "Command2"), Qt::LeftButton);
    QCOMPARE(text1->text(), QString());
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
    QTest::keyClicks(text1, QStringLiteral("dd"));
    QTest::mouseClick(control<QPushButton>(*form, "Command1"), Qt::LeftButton);
    QCOMPARE(text1->text(), QString());
    QVERIFY(WithoutRuns(tally->content()).contains("D=2\n"));
}

void Form1Test::clickOnTheReportCopiesIt() {
    tally->setContent("[Statistics]\nA=1\nB=0\nC=3\nD=0\n");
    auto form = openWindow();
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("ab"));
    // Taken after the pending answers are typed, so the comparison at the end shows that the click
    // itself recorded nothing.
    const QByteArray before = WithoutRuns(tally->content());
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));

    // Must exist before the click, because the box opens while the click is still being handled.
    MessageBoxCatcher catcher;
    QTest::mouseClick(control<QLabel>(*form, "Label1"), Qt::LeftButton);
    // The clipboard gets CR LF line ends, while the box shows the same text with LF alone; the
    // expected box text is derived from this one for that reason.
    const QString report = QStringLiteral("统计结果：\r\nA=1, 25.00%\r\nB=0, 00.00%\r\n"
                                          "C=3, 75.00%\r\nD=0, 00.00%\r\n总计：4\r\n平均：1.00");
    QCOMPARE(QGuiApplication::clipboard()->text(), report);
    QCOMPARE(catcher.seen, QStringList{QStringLiteral("下列内容已复制：|") +
                                       QString(report).replace("\r\n", "\n")});
    QCOMPARE(catcher.icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    QCOMPARE(catcher.buttons, QStringList{QStringLiteral("确定")});
    // Copying is no commit: the pending answers are still there.
    QCOMPARE(control<QLineEdit>(*form, "Text1")->text(), QStringLiteral("ab"));
    QCOMPARE(WithoutRuns(tally->content()), before);
}

void Form1Test::closingCommitsAndSavesTheNote() {
    auto form = openWindow();
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("cc"));
    // Blanks at both ends and inner quotes are the difficult case for a value in an INI file.
    control<QPlainTextEdit>(*form, "Text2")->setPlainText(QStringLiteral("  note \"x\"  "));
    QVERIFY(form->close());
    // The outer quotes mark where the note begins and ends, so its blanks survive; the inner
    // quotes are stored as they are.
    QCOMPARE(WithoutRuns(tally->content()),
             QByteArray("[Statistics]\nA=0\nB=0\nC=2\nD=0\n[Memory]\n"
                        "LastChoices=CC\n[Note]\nNote=\"  note \"x\"  \"\n"));
    // The close handling has already run, so this call must do nothing; a second commit of the
    // same answers would have changed the count.
    form->unloadOnce();
    QCOMPARE(WithoutRuns(tally->content()).count("C=2"), 1);
}

// Two things the Qt editor does must not reach the file: its plain text turns no-break spaces into
// ordinary ones, and Shift+Enter inserts a line separator instead of a new paragraph.
void Form1Test::noteKeepsNoBreakSpacesAndShiftEnterBreaks() {
    auto form = openWindow();
    QPlainTextEdit *text2 = control<QPlainTextEdit>(*form, "Text2");
    text2->setFocus();
    QTest::keyClicks(text2, QStringLiteral("a\u00A0b"));
    QTest::keyClick(text2, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(text2, QStringLiteral("c"));
    QVERIFY(form->close());
    // The expected text is split after the two bytes of the no-break space because b is also a
    // hexadecimal digit: written together, the escape would swallow it.
    QVERIFY2(WithoutRuns(tally->content())
                 .endsWith("[Note]\nNote=a\xC2\xA0"
                           "b\\nc\n"),
             WithoutRuns(tally->content()));
}

// Both buttons are clicked with the focus starting in either box, since the result must not depend
// on where the operator was.
void Form1Test::mouseClickOnAButtonFocusesTheAnswerBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("from");
    QTest::newRow("确定 from the answer box") << "Command1"
                                              << "Text1";
    QTest::newRow("清空 from the answer box") << "Command2"
                                              << "Text1";
    QTest::newRow("确定 from the note box") << "Command1"
                                            << "Text2";
    QTest::newRow("清空 from the note box") << "Command2"
                                            << "Text2";
}

void Form1Test::mouseClickOnAButtonFocusesTheAnswerBox() {
    QFETCH(QString, button);
    QFETCH(QString, from);
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    form->findChild<QWidget *>(from)->setFocus();
    QTest::mouseClick(control<QPushButton>(*form, qPrintable(button)), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), text1);
    // The keys go to whatever has the focus, not to the box by name, so the next check shows that
    // typing can go on right after the click.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QCOMPARE(text1->text(), QStringLiteral("ab"));
}

// The counterpart to the mouse clicks: an operator working by keyboard keeps the focus where it
// is, even when Space presses the button.
void Form1Test::enterAndEscapeLeaveTheFocus() {
    auto form = openWindow();
    QPushButton *command1 = control<QPushButton>(*form, "Command1");
    command1->setFocus();
    QTest::keyClick(command1, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), command1);
    QTest::keyClick(command1, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), command1);
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), text1);
}

// While the tally file cannot be saved the caption, the report's tooltip and the notice say
// so, and the answers are held, never a box: they go into the file with the first save that
// works, and the window grows by the notice and shrinks back, no control moving.
void Form1Test::failedSavesShowWhileTheyLast() {
    tally->setContent(freshFile);
    MessageBoxCatcher catcher;
    auto form = openWindow();
    QLineEdit *text1 = control<QLineEdit>(*form, "Text1");
    QLabel *label1 = control<QLabel>(*form, "Label1");
    // Types answers and commits them, then runs the event loop for a moment so that work put off
    // until after the key is done before the checks.
    const auto answer = [&](const QString &keys) {
        QTest::keyClicks(text1, keys);
        QTest::keyClick(text1, Qt::Key_Return);
        QTest::qWait(20);
    };
    const auto readOnly = QFile::ReadOwner | QFile::ReadUser;
    const auto writable = readOnly | QFile::WriteOwner | QFile::WriteUser;
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora"));
    QCOMPARE(label1->toolTip(), QStringLiteral("单击可复制统计结果"));

    NoticeBar *notice = form->findChild<NoticeBar *>();
    // Size and input box are noted before the first failure: the notice may only add height below,
    // and the window has to return to exactly this size.
    const QSize size = form->size();
    const QRect input = control<QLineEdit>(*form, "Text1")->geometry();
    // With write permission gone the save fails, which stands for any lasting failure; giving the
    // permission back ends it.
    QVERIFY(QFile::setPermissions(tally->path(), readOnly));
    answer(QStringLiteral("ab"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora（未保存）"));
    QVERIFY(label1->toolTip().startsWith(QStringLiteral("单击可复制统计结果\n\n统计文件未保存：") +
                                         tally->path()));
    QVERIFY2(notice->text().contains(QStringLiteral("2 个答案尚未保存")),
             qPrintable(notice->text()));
    QVERIFY(notice->text().startsWith(QStringLiteral("无法保存 ") + tally->path()));
    QCOMPARE(form->width(), size.width());
    QVERIFY(form->height() > size.height());
    QCOMPARE(control<QLineEdit>(*form, "Text1")->geometry(), input);
    QVERIFY(QApplication::focusWidget() == text1);
    answer(QStringLiteral("c"));
    // Held answers add up over commits: the two from before and this one.
    QVERIFY(notice->text().contains(QStringLiteral("3 个答案尚未保存")));
    QCOMPARE(WithoutRuns(tally->content()), freshFile);

    QVERIFY(QFile::setPermissions(tally->path(), writable));
    // The commit of d finds the file writable and takes the three held answers along, so one save
    // records all four in the order typed.
    answer(QStringLiteral("d"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora"));
    QCOMPARE(label1->toolTip(), QStringLiteral("单击可复制统计结果"));
    QCOMPARE(WithoutRuns(tally->content()),
             QByteArray("[Statistics]\nA=1\nB=1\nC=1\nD=1\n[Memory]\n"
                        "LastChoices=ABCD\n[Note]\nNote=\n"));
    QCOMPARE(notice->text(), QString());
    QCOMPARE(form->size(), size);

    QVERIFY(QFile::setPermissions(tally->path(), readOnly));
    answer(QStringLiteral("a"));
    QVERIFY(notice->text().contains(QStringLiteral("1 个答案尚未保存")));
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora（未保存）"));
    QVERIFY(QFile::setPermissions(tally->path(), writable));
    // No new answer is typed here. The retry action alone has to bring the held one in, and A goes
    // from 1 to 2.
    form->findChild<OperatorTools *>()->retrySave->trigger();
    QVERIFY(WithoutRuns(tally->content()).contains("A=2\n"));
    QCOMPARE(notice->text(), QString());
    // The catcher has been there from the start, so this covers the whole sequence: not one box
    // while the operator was typing.
    QCOMPARE(catcher.seen, QStringList());
}

// 另存为… on closing: the tally with the held answers goes, whole, to the file chosen.
void Form1Test::closingWithHeldAnswersSavesThemElsewhere() {
    tally->setContent(freshFile);
    auto form = openWindow();
    const QString elsewhere = tally->folder() + QStringLiteral("/elsewhere.ini");
    // Takes the place of the file dialog, which nobody could answer here, and returns the fixed
    // path.
    form->findChild<OperatorTools *>()->chooseSaveFile = [&](const QString &, const QString &,
                                                             const QString &) { return elsewhere; };
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner | QFile::ReadUser));
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("ab"));
    QTest::keyClick(control<QLineEdit>(*form, "Text1"), Qt::Key_Return);
    QString question;
    // Scheduled before close because close does not return until the box is answered; the timer
    // fires inside the box's own event loop.
    QTimer::singleShot(100, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            question = box->text();
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QStringLiteral("另存为…"))
                    button->click();
            }
        }
    });
    QVERIFY(form->close());
    QVERIFY2(question.contains(QStringLiteral("有 2 个答案尚未保存到")), qPrintable(question));
    // The new file holds the complete tally, counts, last choices and note, and not just the two
    // answers.
    QCOMPARE(FileContent(elsewhere), QByteArray("[Statistics]\nA=1\nB=1\nC=0\nD=0\n[Memory]\n"
                                                "LastChoices=AB\n[Note]\nNote=\n"));
    // The file that could not be written is left as it was.
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
    // Answers saved elsewhere count as saved, so the run still ends cleanly.
    QVERIFY(form->endedCleanly());
}

void Form1Test::noteIsSavedWhenTypingPauses() {
    tally->setContent(freshFile);
    auto form = openWindow();
    QPlainTextEdit *text2 = control<QPlainTextEdit>(*form, "Text2");
    text2->setFocus();
    QTest::keyClicks(text2, QStringLiteral("draft"));
    // Still unchanged right after typing: the note is not written at each key.
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
    // Polls with the event loop running, so the save timer can fire, and no key or change of focus
    // helps it along.
    QTRY_VERIFY_WITH_TIMEOUT(WithoutRuns(tally->content()).endsWith("Note=draft\n"), 3000);
    QCOMPARE(QApplication::focusWidget(), text2);
}

void Form1Test::noteIsSavedWhenItsBoxLosesTheFocus() {
    tally->setContent(freshFile);
    auto form = openWindow();
    QPlainTextEdit *text2 = control<QPlainTextEdit>(*form, "Text2");
    text2->setFocus();
    QTest::keyClicks(text2, QStringLiteral("left"));
    control<QLineEdit>(*form, "Text1")->setFocus();
    // Checked without waiting: the loss of focus saves the note at once and does not rely on the
    // timer.
    QVERIFY(WithoutRuns(tally->content()).endsWith("Note=left\n"));
    // An answer typed and cleared afterwards must leave the saved note as it is.
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("a"));
    QTest::keyClick(control<QLineEdit>(*form, "Text1"), Qt::Key_Escape);
    QVERIFY(WithoutRuns(tally->content()).endsWith("Note=left\n"));
}

void Form1Test::pastedLongWordMakesTheNoteWrapAnywhere() {
    tally->setContent(freshFile);
    auto form = openWindow();
    QPlainTextEdit *text2 = control<QPlainTextEdit>(*form, "Text2");
    QCOMPARE(text2->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Ordinary words must not switch the mode, which would break lines inside them.
    text2->insertPlainText(QStringLiteral("ordinary words\n"));
    QCOMPARE(text2->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // One word of 200,000 letters has no boundary to wrap at. From then on lines may break at any
    // character, so the layout need not search the whole word for a boundary.
    text2->insertPlainText(QString(200'000, u'x'));
    QCOMPARE(text2->wordWrapMode(), QTextOption::WrapAnywhere);
}

void Form1Test::recordingFailureIsShownWithItsLetter() {
    // Two different reasons to fail: B already holds 2147483647 in base 36 and cannot take one
    // more, and C is not a numeral at all.
    tally->setContent("[Statistics]\nA=0\nB=ZIK0ZJ\nC=1 2\nD=0\n");
    auto form = openWindow();
    MessageBoxCatcher catcher;
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("bbc"));
    QTest::keyClick(control<QLineEdit>(*form, "Text1"), Qt::Key_Return);
    // Several reasons are set apart, each whole.
    const QString shown = form->findChild<NoticeBar *>()->text();
    // Failures are grouped by letter with their number, two for B and one for C, each with its own
    // reason.
    QVERIFY2(shown.startsWith(QStringLiteral("以下答案未能记录：B（2 个）：")) &&
                 shown.contains(QStringLiteral("（ZIK0ZJ），无法再加一；C（1 个）：")),
             qPrintable(shown));
    QTest::qWait(50);
    QCOMPARE(catcher.seen, QStringList());
    // The full count is left as it was and does not wrap around or start again.
    QVERIFY(WithoutRuns(tally->content()).contains("B=ZIK0ZJ\n"));
}

void Form1Test::failedWriteIsShownOnce() {
    const QString missing = tally->folder() + QStringLiteral("/gone");
    // The folder does not exist, so each save fails from the first one at start; the window must
    // open all the same.
    tally->store().useFolder(missing);
    MessageBoxCatcher catcher;
    auto form = openWindow();
    QTest::keyClicks(control<QLineEdit>(*form, "Text1"), QStringLiteral("a"));
    QTest::keyClick(control<QLineEdit>(*form, "Text1"), Qt::Key_Return);
    QTest::qWait(50);
    QCOMPARE(catcher.seen, QStringList());
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(missing + QStringLiteral("/Sum.ini")));
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("1 个答案尚未保存")));
    // A held answer is not part of the report, which shows only what was recorded.
    QCOMPARE(control<QLabel>(*form, "Label1")->text(),
             QStringLiteral("统计结果：\n总计：0\n平均：0.00"));
}

// Answers kept by an earlier run: the buttons clicked, in order (记录 again with Ctrl+R after
// 稍后), against the tally, whether the entry is still offered and what the notice says.
void Form1Test::recoveredAnswers_data() {
    // Each row gives the file before, the captions to click box by box, and what must remain: the
    // file, the kept entry and the notice. An empty notice column means that the notice must be
    // empty, not that it goes unchecked.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("ctrlR");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("offeredAgain");
    QTest::addColumn<QString>("notice");
    // The run ends at once, before any later event.
    QTest::addColumn<bool>("endsAtOnce");
    const QByteArray recorded = "[Statistics]\nA=1\nB=1\nC=0\nD=0\n[Memory]\nLastChoices=AB\n"
                                "[Note]\nNote=\n";
    QTest::newRow("recorded") << freshFile << QStringList{"记录"} << false << recorded << false
                              << QString() << false;
    QTest::newRow("recorded, and the run ends at once: the mark has left the file")
        << freshFile << QStringList{"记录"} << false << recorded << false << QString() << true;
    QTest::newRow("later, then Ctrl+R records") << freshFile << QStringList{"稍后", "记录"} << true
                                                << recorded << false << QString() << false;
    QTest::newRow("later: the notice says how to record")
        << freshFile << QStringList{"稍后"} << false << freshFile << true
        << QStringLiteral("有 1 份未记录的答案，Ctrl+R 记录") << false;
    // No clicks means that no box may appear. The file carries the mark of this entry, so its
    // answers were already counted and offering them would count them twice.
    QTest::newRow("recorded by the last run, which ended before the entry: ended, never offered")
        << recorded << QStringList() << false << recorded << false << QString() << false;
    // Recording is all or nothing: A cannot be counted, so B stays at 0 too and the whole entry is
    // kept.
    QTest::newRow("a count that is no numeral: the entry stays")
        << QByteArray("[Statistics]\nA=1 2\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                      "[Note]\nNote=\n")
        << QStringList{"记录"} << false
        << QByteArray("[Statistics]\nA=1 2\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                      "[Note]\nNote=\n")
        << true << QStringLiteral("恢复的 2 个答案未能记录") << false;
    // Two boxes, the offer and the question whether to delete. Answering no has the same result as
    // choosing later.
    QTest::newRow("delete asks first: no keeps it for later")
        << freshFile << QStringList{"删除", "否"} << false << freshFile << true
        << QStringLiteral("有 1 份未记录的答案，Ctrl+R 记录") << false;
    QTest::newRow("delete, confirmed") << freshFile << QStringList{"删除", "删除"} << false
                                       << freshFile << false << QString() << false;
}

void Form1Test::recoveredAnswers() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, clicks);
    QFETCH(bool, ctrlR);
    QFETCH(QByteArray, after);
    QFETCH(bool, offeredAgain);
    QFETCH(QString, notice);
    QFETCH(bool, endsAtOnce);
    tally->setContent(before);
    QTemporaryDir recovery;
    // The path is canonical because entries are looked up by the path of their tally file. AB are
    // the answers and a1 is the id that the mark in the tally file refers to.
    const RecoveryEntry entry{QFileInfo(tally->path()).canonicalFilePath(),
                              QDateTime::currentDateTime(),
                              QStringLiteral("AB"),
                              std::nullopt,
                              QString(),
                              std::nullopt,
                              QStringLiteral("a1")};
    StoreStatus status;
    // The file is claimed first and then written under the claimed name, as two steps that can
    // fail apart from each other.
    const std::optional<QString> file = ClaimRecoveryFile(recovery.path(), entry, &status);
    QVERIFY(file);
    QVERIFY(WriteRecoveryFile(*file, entry).replaced());
    const QByteArray mark = "[Recovery]\nRecorded=a1\n";
    // With nothing to click, the file holds the entry's answers already, and its mark.
    if (clicks.isEmpty())
        tally->setContent(before + mark);
    auto form = openWindow();
    // Set before the offer, which looks for entries in this folder.
    form->setRecoveryFolder(recovery.path());
    MessageBoxCatcher catcher;
    // The captions are in place before the offer, and each one is used up by the box it answers.
    catcher.clicks = clicks;
    form->offerRecoveredAnswers();
    // Waits for the boxes of the start. With Ctrl+R one caption must be left over, since its box
    // comes only with the retry below.
    QTRY_VERIFY(catcher.clicks.size() <= (ctrlR ? 1 : 0));
    if (ctrlR)
        form->findChild<OperatorTools *>()->retrySave->trigger();
    QCOMPARE(catcher.clicks, QStringList());
    // As many boxes as clicks: no further question was asked.
    QCOMPARE(catcher.seen.size(), clicks.size());
    // Its entry ended, the mark leaves the file.
    if (endsAtOnce) {
        // Ends the run without returning to the event loop, so the mark has to be taken out by the
        // close handling itself. That is why the comparison after it does not wait.
        form->unloadOnce();
        QCOMPARE(WithoutRuns(tally->content()), after);
    }
    // In the other rows the mark may leave a little later, so this one polls.
    QTRY_COMPARE(WithoutRuns(tally->content()), after);
    QCOMPARE(FindRecoveryEntries(recovery.path(), entry.tallyPath).size(), offeredAgain ? 1 : 0);
    const QString shown = form->findChild<NoticeBar *>()->text();
    if (notice.isEmpty())
        QCOMPARE(shown, QString());
    else
        QVERIFY2(shown.contains(notice), qPrintable(shown));
}

// Held answers whose recovery file cannot be written are said to be in memory only.
void Form1Test::unwritableRecoveryFileIsNamed() {
    tally->setContent(freshFile);
    // A plain file stands where the folder should be, so no recovery file can be made inside it.
    const QString notAFolder = tally->folder() + QStringLiteral("/recovery");
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto form = openWindow();
    form->setRecoveryFolder(notAFolder);
    // The save fails as well, so the answers are held and the window tries to write them to the
    // recovery folder.
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner));
    auto *text1 = control<QLineEdit>(*form, "Text1");
    QTest::keyClicks(text1, QStringLiteral("ab"));
    QTest::keyClick(text1, Qt::Key_Return);
    const QString shown = form->findChild<NoticeBar *>()->text();
    QVERIFY2(shown.contains(QStringLiteral("无法写入恢复文件 %1").arg(notAFolder)) &&
                 shown.contains(QStringLiteral("这些答案只在内存中。")),
             qPrintable(shown));
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner | QFile::WriteOwner));
}

// Held answers of a file another program has changed: the close box says so and offers to record
// them into the file as it is; 放弃 in the notice clears the caption and the notice at once.
void Form1Test::heldAnswersOfAChangedFile() {
    tally->setContent(freshFile);
    auto form = openWindow();
    auto *text1 = control<QLineEdit>(*form, "Text1");
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner));
    QTest::keyClicks(text1, QStringLiteral("a"));
    QTest::keyClick(text1, Qt::Key_Return);
    // Write permission comes back before the content is replaced, so from here on only the foreign
    // change matters and not the failed save.
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner | QFile::WriteOwner));
    tally->setContent("[Statistics]\nA=0\nB=0\nC=0\nD=7\n[Memory]\nLastChoices=\n[Note]\nNote=\n");
    // This answer is typed after the file has changed, unlike the a held from before; the last
    // check of the test tells the two apart.
    QTest::keyClicks(text1, QStringLiteral("b"));
    QTest::keyClick(text1, Qt::Key_Return);
    QVERIFY(form->findChild<NoticeBar *>()->text().contains(QStringLiteral("已被另一个程序改动")));
    {
        MessageBoxCatcher catcher;
        // Goes back instead of closing, so the window stays open for the second half, where the
        // notice is used.
        catcher.clicks = QStringList{QStringLiteral("返回")};
        form->close();
        QTRY_COMPARE(catcher.seen.size(), 1);
        QVERIFY2(catcher.seen.first().contains(QStringLiteral("统计文件已被另一个程序改动。")),
                 qPrintable(catcher.seen.first()));
        // Sorted on both sides, since the order of a message box's buttons depends on the
        // platform.
        QStringList buttons = catcher.buttons.first().split(u'|');
        buttons.sort();
        QStringList expected{QStringLiteral("记录到当前文件"), QStringLiteral("另存为…"),
                             QStringLiteral("放弃这些答案并退出"), QStringLiteral("返回")};
        expected.sort();
        QCOMPARE(buttons, expected);
    }
    QPushButton *giveUp = nullptr;
    for (QPushButton *button : form->findChild<NoticeBar *>()->findChildren<QPushButton *>()) {
        // Hidden buttons are passed over: only one that the operator could click counts.
        if (button->text() == QStringLiteral("放弃") && button->isVisible())
            giveUp = button;
    }
    QVERIFY(giveUp);
    giveUp->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora"));
    QCOMPARE(form->findChild<NoticeBar *>()->text(), QString());
    // Giving up drops the a, so A stays 0, while the b typed after the change is counted.
    QVERIFY(WithoutRuns(tally->content()).contains("\nA=0\nB=1\n"));
}

// An in-place save torn midway by a full disk leaves the file counting the held answers, which
// 放弃这些答案并退出 would write whole as it was. While the disk stays full the box says why it
// cannot, the answers stay held for the recovery file, and the run does not end cleanly.
void Form1Test::givingUpOnAFullDiskSaysTheFileStaysTorn() {
    tally->setContent(freshFile);
    // Writing in place changes the existing file directly, so a write that stops midway leaves a
    // half-written file; a save that swaps in a finished file could not show this case.
    tally->store().setSaveMode(SaveMode::InPlace);
    auto form = openWindow();
    auto *text1 = control<QLineEdit>(*form, "Text1");
    // Makes writes fail for lack of space for as long as it lives. It is declared after the window
    // and so covers the commit and the close below, but is gone before the window is destroyed.
    const ShortWriteNthCall diskFull(1, 1000, ENOSPC);
    QTest::keyClicks(text1, QStringLiteral("bb"));
    QTest::keyClick(text1, Qt::Key_Return);
    // The failed save has already altered the file, which is the torn state the close handling has
    // to deal with.
    QVERIFY(WithoutRuns(tally->content()) != freshFile);
    MessageBoxCatcher catcher;
    catcher.clicks = QStringList{QStringLiteral("放弃这些答案并退出")};
    QVERIFY(form->close());
    // The first box is the question on closing, answered with giving up; the second explains why
    // the file could not be put back.
    QCOMPARE(catcher.seen.size(), 2);
    QVERIFY2(catcher.seen.last().contains(QStringLiteral("统计文件只写了一半")) &&
                 catcher.seen.last().contains(QStringLiteral("留在恢复文件中")),
             qPrintable(catcher.seen.last()));
    // The window does close, and the outcome is reported through this flag alone.
    QVERIFY(!form->endedCleanly());
}

// The file read-only, then writable again with no key pressed: the held answers are saved within
// 6 s; while the run's lock is not taken, the notice says why.
void Form1Test::heldAnswersAreSavedWithNoKeyPressed() {
    tally->setContent(freshFile);
    auto form = openWindow();
    std::optional<StoreStatus> lockProblem = StoreStatus::fromErrno(EIO, tally->path());
    // The callback reads the variable by reference, so clearing it further down makes the next
    // retry report the lock as taken; an empty result means success.
    form->setLockRetry([&] { return lockProblem; });
    const NoticeBar *notice = form->findChild<NoticeBar *>();
    // The reason shows right after the callback is set, before any key or timer.
    QVERIFY2(notice->text().startsWith(QStringLiteral("尚未取得锁：")), qPrintable(notice->text()));
    lockProblem.reset();
    auto *text1 = control<QLineEdit>(*form, "Text1");
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner));
    QTest::keyClicks(text1, QStringLiteral("ab"));
    QTest::keyClick(text1, Qt::Key_Return);
    QVERIFY(notice->text().contains(QStringLiteral("2 个答案尚未保存")));
    // The last act of the test on the program. From here only its own timed retry can save the
    // answers.
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner | QFile::WriteOwner));
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY_WITH_TIMEOUT(WithoutRuns(tally->content()).contains("\nA=1\nB=1\n"), 6000);
    qInfo("held answers saved with no key pressed after %lld ms", waited.elapsed());
    QCOMPARE(form->windowTitle(), QStringLiteral("Zelvora"));
    // Empty only when both causes are gone: the held answers are saved and the lock has been
    // taken.
    QCOMPARE(notice->text(), QString());
    QCOMPARE(QApplication::focusWidget(), text1);
}

// The notice of held answers another program's change holds back: its text on the whole width,
// its three buttons on a row under it, no caption cut, at the usual font and one twice as large.
void Form1Test::threeButtonNoticeIsWhole_data() {
    QTest::addColumn<double>("fontScale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 2") << 2.0;
}

void Form1Test::threeButtonNoticeIsWhole() {
    QFETCH(double, fontScale);
    // The font belongs to the whole application, so the usual one is kept and put back at the end
    // for the tests that follow.
    const QFont usual = QApplication::font();
    QFont font = usual;
    font.setPointSizeF(usual.pointSizeF() * fontScale);
    // Set before the window is built, because the layout takes its scale from the font at that
    // time.
    QApplication::setFont(font);
    tally->setContent(freshFile);
    auto form = openWindow();
    auto *text1 = control<QLineEdit>(*form, "Text1");
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner));
    QTest::keyClicks(text1, QStringLiteral("a"));
    QTest::keyClick(text1, Qt::Key_Return);
    // A held answer together with a foreign change is the state in which the notice offers all
    // three buttons.
    tally->setContent("[Statistics]\nA=0\nB=0\nC=0\nD=7\n[Memory]\nLastChoices=\n[Note]\nNote=\n");
    QTest::keyClicks(text1, QStringLiteral("b"));
    QTest::keyClick(text1, Qt::Key_Return);
    const NoticeBar *notice = form->findChild<NoticeBar *>();
    // A layout shows the buttons it gains once the event loop runs.
    QTRY_VERIFY(!notice->findChildren<QPushButton *>().isEmpty() &&
                notice->findChildren<QPushButton *>().last()->isVisible());
    QLabel *text = notice->findChild<QLabel *>(QStringLiteral("NoticeText"));
    QCOMPARE(text->width(), notice->width());
    // A label wraps its text to the width it has; less height than that width calls for would cut
    // off the last line.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    QStringList captions;
    for (QPushButton *button : notice->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        captions << button->text();
        // The size hint has room for the whole caption, so a narrower button would cut it.
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        // The bottom of a QRect is its last row inside, y + height - 1, so a button directly under
        // the text passes.
        QVERIFY(button->y() >= text->geometry().bottom());
        QVERIFY(notice->rect().contains(button->geometry()));
    }
    // Compares the order as well as the captions: recording comes first and giving up last.
    QCOMPARE(captions, (QStringList{"记录到当前文件", "另存为…", "放弃"}));
    QVERIFY(form->rect().contains(notice->geometry()));
    QVERIFY(QFile::setPermissions(tally->path(), QFile::ReadOwner | QFile::WriteOwner));
    // The window goes before the font is put back, so it is not laid out again for a font it was
    // not built with.
    form.reset();
    QApplication::setFont(usual);
}

void Form1Test::publicMethodsDelegate() {
    Form1 form;
    // Z I K 0 Z J are the digits 35, 18, 20, 0, 35 and 19, which in base 36 make 2147483647, the
    // limit that the tests of full counts use.
    QCOMPARE(form.进制转换(QStringLiteral("ZIK0ZJ"), 36, 10), QStringLiteral("2147483647"));
    // Choice 2 is B. It is recorded and saved by the call itself, without passing through the
    // answer box.
    form.AddSum(2);
    QVERIFY(WithoutRuns(tally->content()).contains("B=1\n"));
    QVERIFY(WithoutRuns(tally->content()).contains("LastChoices=B\n"));
}

// Supplies main with a QApplication, which widgets need, and runs the slots in the order declared.
// The moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
