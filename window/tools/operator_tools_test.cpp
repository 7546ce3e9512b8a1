// The operator's tools, driven through the real window (offscreen).

#include "form1.h"
#include "mRWINI.h"
#include "message_box_catcher.h"
#include "notice_bar.h"
#include "operators/runs_section.h"
#include "result_table.h"
#include "run_as_nobody.h"
#include "temporary_tally.h"
#include "tools/answer_key_dialog.h"
#include "tools/chart_window.h"
#include "tools/operator_tools.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a tally with nothing recorded. tallyFile("0,0,0,0", "") builds the same bytes, so
// tests use either one for an empty tally.
const QByteArray freshFile = "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n"
                             "[Note]\nNote=\n";

// Builds the expected or starting bytes of a tally file. counts holds the four values for A to D
// as text separated by commas. They go in unchecked, so a test can also write a count that is no
// numeral, such as "+5". memory and note are copied as they are, with no escaping.
QByteArray tallyFile(const QByteArray &counts, const QByteArray &memory,
                     const QByteArray &note = QByteArray()) {
    // counts must have at least four parts, because the indexes 0 to 3 below are read without a
    // check.
    const QList<QByteArray> values = counts.split(',');
    return "[Statistics]\nA=" + values[0] + "\nB=" + values[1] + "\nC=" + values[2] +
           "\nD=" + values[3] + "\n[Memory]\nLastChoices=" + memory + "\n[Note]\nNote=" + note +
           "\n";
}

} // namespace

// Each test prepares the tally file, opens a real Form1 on it, sends keys or triggers actions, and
// then compares the file's bytes. Content a window should start from is set before openWindow();
// content set while it is open plays the part of another program. Dialogs that would wait for a
// person are replaced through the std::function members of OperatorTools, and message boxes are
// collected by MessageBoxCatcher. Most file comparisons go through WithoutRuns, so the expected
// bytes hold no section about runs.
class OperatorToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a function with
    // data around each row, so rows do not share a tally file.
    void init();
    void cleanup();

    void undoDownToAnEmptyMemory();
    void redoUntilANewAnswer();
    void undoOfAPaste();
    void answerKeyAddsTheReportsLine();
    void groupsWithF8();
    // Qt Test finds the rows of a test by name: the slot with the suffix _data fills the table,
    // and the slot without it then runs once for each row.
    void strayKeyBoxLosesNoAnswerUnsaid_data();
    void strayKeyBoxLosesNoAnswerUnsaid();
    void answerKeyBoxTakesLettersAndDigits();
    void folderThatCannotBeOpenedIsSaid_data();
    void folderThatCannotBeOpenedIsSaid();
    void chartPictureGetsItsExtension();
    void undoOfHeldAnswers();
    void undoAfterAnotherProgramsChange();
    void undoWithPendingAnswersClearsThemFirst();
    void undoOfACountOfZero();
    void undoOfACountThatIsNoNumeral();
    void undoThenRedoRestoresExactly_data();
    void undoThenRedoRestoresExactly();
    void newTallyWhoseResetFails();
    void newTallyCommitsArchivesAndResets();
    void newTallyWithATakenArchiveName();
    void newTallyInAnUnwritableFolder();
    void newTallyDeclined();
    void exportIsByteForByte();
    void copyAsTable();
    void chartFollowsTheReport();
    void menusShowTheTools_data();
    void menusShowTheTools();
    void helpListsTheKeys();
    void keysOpenTheMenu_data();
    void keysOpenTheMenu();
    void openStartsAWindowOfItsOwn_data();
    void openStartsAWindowOfItsOwn();
    void summaryOfManyFiles();
    void everyEntryIsNamedInTheReadme();

private:
    // Opens the window and waits until it is active, because the tests depend on focus and
    // shortcuts. A window that stays inactive only gives a warning, so the test goes on and later
    // checks show what failed. The caller owns the window; letting the pointer go closes the
    // test's use of it.
    std::unique_ptr<Form1> openWindow() {
        auto form = std::make_unique<Form1>();
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window did not become active");
        return form;
    }
    // The tools are found as a child object of the window, so the tests use the very instance that
    // the window wired up, with its callbacks already set.
    OperatorTools *tools(Form1 &form) { return form.findChild<OperatorTools *>(); }
    QLineEdit *text1(Form1 &form) { return form.findChild<QLineEdit *>(QStringLiteral("Text1")); }
    // Types the keys and ends with Enter. The box holds four pending letters, so each letter after
    // the fourth already records one before the Enter. "abcdab" therefore makes three steps of the
    // history: a, b, and then the four letters c, d, a, b.
    void answer(Form1 &form, const QString &keys) {
        QTest::keyClicks(text1(form), keys);
        QTest::keyClick(text1(form), Qt::Key_Return);
    }
    // The key goes to the answer box, not to the window, so a shortcut is tested from where the
    // operator types and has to get past the box's own key handling.
    void keys(Form1 &form, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(text1(form), key, modifiers);
    }

    // The tally file of the running test and its folder. A test's local window is destroyed when
    // the test function returns, which is before cleanup() lets this go.
    std::unique_ptr<TemporaryTally> tally;
};

void OperatorToolsTest::init() {
    tally = std::make_unique<TemporaryTally>();
    tally->setContent(freshFile);
    // The name is shared by the whole process and outlives a window, so it is emptied to keep one
    // test's path from reaching the next.
    mRWINI::IniName.clear();
}

void OperatorToolsTest::cleanup() {
    tally.reset();
}

// The events of this run go back whole, newest first: the fifth key's answer, the sixth's,
// then the Enter's four; then, with no event left, one answer at a time from the memory.
void OperatorToolsTest::undoDownToAnEmptyMemory() {
    tally->setContent(tallyFile("1,0,0,0", "A"));
    auto form = openWindow();
    answer(*form, QStringLiteral("abcdab"));
    // A is 1 + 2 = 3, B is 2, C and D are 1. The letters in order are A and then ABCDAB; the
    // memory keeps the last five of these seven, BCDAB.
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("3,2,1,1", "BCDAB"));
    QCOMPARE(tools(*form)->takeBack->text(), QStringLiteral("撤销上一步的 4 个答案"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    // Dropping four letters from BCDAB would leave only B. The expected AAB shows that a step
    // brings back the memory from before it, with the letters that the limit of five had pushed
    // out.
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("2,1,0,0", "AAB"));
    QCOMPARE(tools(*form)->takeBack->text(), QStringLiteral("撤销上一个答案"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,0", "A"));
    // This A was in the file before the window opened, so no step of this run covers it and its
    // letter is read from the stored memory.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("0,0,0,0", ""));
    QVERIFY(!tools(*form)->takeBack->isEnabled());
    // One more Ctrl+Z on an empty tally must change nothing: no count may go below zero.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("0,0,0,0", ""));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("最后输入："));
}

// Putting back works through the steps that were taken back, in reverse order, until a new answer
// is recorded; that answer discards them.
void OperatorToolsTest::redoUntilANewAnswer() {
    auto form = openWindow();
    answer(*form, QStringLiteral("a"));
    answer(*form, QStringLiteral("bc"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,0", "A"));
    QVERIFY(tools(*form)->putBack->isEnabled());
    QCOMPARE(tools(*form)->putBack->text(), QStringLiteral("恢复 2 个答案"));
    // Two steps are now taken back, so the two put backs that follow must return them one at a
    // time: first the single a, then b and c together.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("0,0,0,0", ""));
    keys(*form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,0", "A"));
    // Ctrl+Shift+Z is a second shortcut for putting back and continues where Ctrl+Y stopped.
    keys(*form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,1,1,0", "ABC"));
    QVERIFY(!tools(*form)->putBack->isEnabled());

    // Takes b and c back once more, so that there is a step to put back when d is recorded.
    // Recording d has to discard it; otherwise Ctrl+Y would add b and c after a letter they did
    // not precede.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    answer(*form, QStringLiteral("d"));
    QVERIFY(!tools(*form)->putBack->isEnabled());
    // With nothing to put back the key does nothing, and the file stays at A and D.
    keys(*form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,1", "AD"));
}

// The opener is a program name, so plain commands can stand for each outcome: a path that does not
// exist fails to start, "false" starts and ends with status 1, and "true" succeeds.
void OperatorToolsTest::folderThatCannotBeOpenedIsSaid_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("said");
    QTest::newRow("opener missing") << "/nonexistent/xdg-open"
                                    << "无法启动";
    QTest::newRow("opener fails") << "false"
                                  << "以状态 1 结束";
    QTest::newRow("opener works") << "true" << QString();
}

void OperatorToolsTest::folderThatCannotBeOpenedIsSaid() {
    QFETCH(QString, opener);
    QFETCH(QString, said);
    MessageBoxCatcher catcher;
    auto form = openWindow();
    // The closing bracket right after the path proves that the entry shows the folder to its end.
    QVERIFY(tools(*form)->openFolder->text().contains(QDir::toNativeSeparators(tally->folder()) +
                                                      QStringLiteral("）")));
    tools(*form)->folderOpener = opener;
    tools(*form)->openFolder->trigger();
    if (said.isEmpty()) {
        // The opener runs as a process of its own and would report a failure late. Without this
        // wait the check for no message could pass before the process has ended.
        QTest::qWait(300);
        QCOMPARE(catcher.seen, QStringList());
        return;
    }
    // A failure arrives through the event loop after trigger() has returned, so the check retries
    // until the box appears.
    QTRY_COMPARE(catcher.seen.size(), 1);
    QVERIFY2(catcher.seen[0].contains(said) && catcher.seen[0].contains(tally->folder()),
             qPrintable(catcher.seen[0]));
}

// A name without an image extension gains .png. One that already has it keeps its own spelling, so
// chart.PNG does not become chart.PNG.png.
void OperatorToolsTest::chartPictureGetsItsExtension() {
    QCOMPARE(ChartWindow::withImageExtension(QStringLiteral("/x/第3题-图表")),
             QStringLiteral("/x/第3题-图表.png"));
    QCOMPARE(ChartWindow::withImageExtension(QStringLiteral("/x/chart.PNG")),
             QStringLiteral("/x/chart.PNG"));
}

// With a key the report gains its eighth line and the window grows by it, no control moving;
// clearing the key (无) gives the window and the file back as they were.
void OperatorToolsTest::answerKeyAddsTheReportsLine() {
    // One A and nine B make ten answers. With the key B that is 9 / 10 = 90.00% correct, while C
    // and D stand at zero and cause the warning sign.
    const QByteArray plain = tallyFile("1,9,0,0", "BAB");
    tally->setContent(plain);
    auto form = openWindow();
    QLabel *label1 = form->findChild<QLabel *>(QStringLiteral("Label1"));
    // Taken before the key is set: the later checks compare the grown window, and then the shrunk
    // one, with this size.
    const QSize size = form->size();
    const QRect input = text1(*form)->geometry();
    // Stands for the operator at the box: with no key set it answers B, and with a key set it
    // answers an empty text, which clears the key. An empty text differs from an empty optional,
    // which would mean that the box was cancelled.
    tools(*form)->chooseKey = [](const QString &key) {
        return std::optional<QString>(key.isEmpty() ? QStringLiteral("B") : QString());
    };
    keys(*form, Qt::Key_K, Qt::ControlModifier);
    // The key is stored in a section of its own after the others, so the rest of the file must
    // stay byte for byte as it was.
    QCOMPARE(WithoutRuns(tally->content()), plain + "[Key]\nAnswer=B\n");
    // The key's line, broken where the report is narrow only after the punctuation between its
    // parts.
    const QString keyLine = label1->text().section(QStringLiteral("平均：2.50\n"), 1);
    QCOMPARE(QString(keyLine).remove(u'\n'), QStringLiteral("正确率：90.00%（正确答案：B） ⚠"));
    // Looks at the character before each line break inside the key's line. The loop ends when
    // indexOf finds no further break and gives -1.
    for (qsizetype at = keyLine.indexOf(u'\n'); at > 0; at = keyLine.indexOf(u'\n', at + 1))
        QVERIFY2(keyLine[at - 1] == u'：' || keyLine[at - 1] == u'）', qPrintable(keyLine));
    // One hint names both letters that almost nobody chose.
    QVERIFY2(label1->toolTip().contains(QStringLiteral("干扰项 C、D 几乎无人选择")),
             qPrintable(label1->toolTip()));
    QCOMPARE(form->width(), size.width());
    QVERIFY(form->height() > size.height());
    // The label must be at least as high as its wrapped text needs at this width, or the new line
    // would be cut off.
    QVERIFY(label1->heightForWidth(label1->width()) <= label1->height());
    QCOMPARE(text1(*form)->geometry(), input);
    // The chart is opened while the key is set and stays open, so the same view is used below to
    // see that clearing the key also reaches its title.
    tools(*form)->chart->trigger();
    ChartView *chart = form->findChild<ChartWindow *>()->view();
    QCOMPARE(chart->title(), QStringLiteral("答案分布（总计 10，正确答案 B，正确率 90.00%）"));
    // The key is B now, so the replaced box answers with an empty text and this second Ctrl+K
    // clears it.
    keys(*form, Qt::Key_K, Qt::ControlModifier);
    // Clearing removes the whole [Key] section, not just its value, so the file equals the
    // starting bytes again.
    QCOMPARE(WithoutRuns(tally->content()), plain);
    QCOMPARE(chart->title(), QStringLiteral("答案分布（总计 10）"));
    QVERIFY(!label1->text().contains(QStringLiteral("正确率")));
    QCOMPARE(form->findChild<NoticeBar *>()->text(),
             QStringLiteral("正确答案已清除（Ctrl+Z 撤销）"));
    // The next answer saved clears the notice: the window is as it was.
    answer(*form, QStringLiteral("a"));
    QCOMPARE(form->size(), size);
}

// Heads down, a stray Ctrl+K takes the next keys into the key's box: a key of all four letters
// asks first (default 否), a key set says so in the notice, and Ctrl+Z takes it back.
// A group set with F8 is a step: the notice says it, the line below the version line follows,
// answers count in it, and Ctrl+Z takes the answers and then the group back. An answer of an
// earlier run taken back leaves the groups and says so; an open stack keeps its group.
void OperatorToolsTest::groupsWithF8() {
    tally->setContent(tallyFile("1,0,0,0", "A"));
    auto form = openWindow();
    tools(*form)->chooseGroup = [](AnswerGroup, std::optional<qint64>) {
        return std::optional(GroupDialog::Choice{AnswerGroup::Upper, 176});
    };
    keys(*form, Qt::Key_F8, Qt::NoModifier);
    // The lambda holds form by reference, so after form is assigned a new window below it reads
    // that window's notice.
    const auto notice = [&form] { return form->findChild<NoticeBar *>()->text(); };
    QVERIFY2(notice().contains(QStringLiteral("当前分组：高分组（Ctrl+Z 撤销）")),
             qPrintable(notice()));
    // The line starts at 0 although the file already holds one A: only answers recorded while the
    // group is set count in it.
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("GroupLine"))->text(),
             QStringLiteral("分组：高分组（已录 0 / 176 张）"));
    answer(*form, QStringLiteral("ab"));
    // The group has its own counts, one A and one B. The tally's A also includes the earlier
    // answer, so the two sets of numbers differ on purpose.
    QVERIFY(WithoutRuns(tally->content()).contains("Upper=1,1,0,0\n"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("GroupLine"))->text(),
             QStringLiteral("分组：高分组（已录 2 / 176 张）"));
    // Two steps go back in turn, first the two answers and then the setting of the group. After
    // that the file has no [Groups] section and the group line is hidden.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,0", "A"));
    QVERIFY(form->findChild<QLabel *>(QStringLiteral("GroupLine"))->isHidden());

    tally->setContent(tallyFile("1,0,0,0", "A") +
                      "[Groups]\nCurrent=Upper\nUpper=1,0,0,0\nLower=0,0,0,0\n");
    form = openWindow();
    // This window has recorded nothing, so Ctrl+Z takes the A from the stored memory. The memory
    // does not say which group a letter was counted in, so Upper stays at 1 and the notice tells
    // the operator.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(WithoutRuns(tally->content()).contains("Upper=1,0,0,0\n"));
    QVERIFY2(notice().contains(QStringLiteral("分组计数未变")), qPrintable(notice()));

    // A stack of three with none done is open. Changing the group in the middle would split one
    // stack over two groups.
    tally->setContent(tallyFile("0,0,0,0", "") + "[Stack]\nSize=3\nDone=0\nLetters=\n");
    form = openWindow();
    bool asked = false;
    tools(*form)->chooseGroup = [&asked](AnswerGroup, std::optional<qint64>) {
        asked = true;
        return std::optional(GroupDialog::Choice{AnswerGroup::Lower, 0});
    };
    keys(*form, Qt::Key_F8, Qt::NoModifier);
    // The refusal has to come before the box opens: asked stays false, so the operator is not led
    // through a choice that is then thrown away.
    QVERIFY(!asked);
    QVERIFY2(notice().contains(QStringLiteral("本叠还没结束，分组不能改变")), qPrintable(notice()));

    // An item file of a test: its groups come from the sheets.
    const QByteArray item = tallyFile("1,0,0,0", "A") + "[Sheets]\nLast=1\n";
    tally->setContent(item);
    form = openWindow();
    // The same flag is used again; it is still false here, since the check above would have ended
    // the test otherwise.
    tools(*form)->chooseGroup = [&asked](AnswerGroup, std::optional<qint64>) {
        asked = true;
        return std::optional(GroupDialog::Choice{AnswerGroup::Lower, 0});
    };
    keys(*form, Qt::Key_F8, Qt::NoModifier);
    QVERIFY(!asked);
    QVERIFY2(notice().contains(QStringLiteral("属于整卷录入的试卷，分组由答卷得出")),
             qPrintable(notice()));
    // The refusal must leave the file untouched, with no [Groups] section added to it.
    QCOMPARE(WithoutRuns(tally->content()), item);
}

// In both rows the box returns all four letters; they differ in the answer to the question that
// follows. The column afterUndo shows which step the next Ctrl+Z finds on top.
void OperatorToolsTest::strayKeyBoxLosesNoAnswerUnsaid_data() {
    QTest::addColumn<bool>("allFourConfirmed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("afterUndo");
    const QByteArray plain = tallyFile("1,0,0,0", "A");
    // No key was set, so the newest step is still the recorded a. Ctrl+Z takes that back and
    // leaves an empty tally.
    QTest::newRow("all four: 否 (the default) sets nothing")
        << false << QString() << tallyFile("0,0,0,0", "");
    // Here the key is the newest step, so Ctrl+Z removes the key and the recorded a stays.
    QTest::newRow("all four: 是 sets it, Ctrl+Z takes it back")
        << true << QStringLiteral("正确答案已设为 ABCD（Ctrl+Z 撤销）") << plain;
}

void OperatorToolsTest::strayKeyBoxLosesNoAnswerUnsaid() {
    QFETCH(bool, allFourConfirmed);
    QFETCH(QString, notice);
    QFETCH(QByteArray, afterUndo);
    auto form = openWindow();
    answer(*form, QStringLiteral("a"));
    QStringList asked;
    tools(*form)->chooseKey = [](const QString &) { return std::optional<QString>("ABCD"); };
    tools(*form)->askYesNo = [&](const QString &question) {
        asked << question;
        return allFourConfirmed;
    };
    keys(*form, Qt::Key_K, Qt::ControlModifier);
    // The question is asked exactly once, for the key that holds all four letters.
    QCOMPARE(asked, QStringList{QStringLiteral("四个选项都算正确？")});
    // One comparison covers both rows: the section must be there when the operator confirmed and
    // must be missing when not.
    QCOMPARE(WithoutRuns(tally->content()).contains("[Key]\nAnswer=ABCD\n"), allFourConfirmed);
    const QString shown = form->findChild<NoticeBar *>()->text();
    // An empty expected notice means that the notice line may not speak of a key at all, since
    // none was set.
    QVERIFY2(notice.isEmpty() ? !shown.contains(QStringLiteral("正确答案"))
                              : shown.contains(notice),
             qPrintable(shown));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), afterUndo);
}

void OperatorToolsTest::answerKeyBoxTakesLettersAndDigits() {
    // The box starts from A and each key toggles its letter: b gives A and B, the digit 3 adds C,
    // and a takes A out again, which leaves BC.
    AnswerKeyDialog dialog(QStringLiteral("A"), nullptr);
    QTest::keyClicks(&dialog, QStringLiteral("b3a"));
    QCOMPARE(dialog.key(), QStringLiteral("BC"));
}

// A mistaken paste goes back in one step, and the Enter that records its last four in another.
void OperatorToolsTest::undoOfAPaste() {
    // Five letters are already in the memory, so the paste pushes all of them out, and taking it
    // back has to restore DCBAA and not just lower the counts.
    tally->setContent(tallyFile("5,0,0,0", "DCBAA"));
    auto form = openWindow();
    QString pasted;
    // Cycles through a, b, c, d, so 1000 letters hold exactly 250 of each and end with abcd.
    for (int i = 0; i < 1000; ++i)
        pasted += QChar(u'a' + i % 4);
    QApplication::clipboard()->setText(pasted);
    // Pasting is done with Shift+Insert, because the answer box discards Ctrl+V. Of the 1000
    // letters 996 are recorded at once and the last four stay pending in the box.
    keys(*form, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(text1(*form), Qt::Key_Return);
    // Counts are written in base 36. A is 5 + 250 = 255 = 7 × 36 + 3, written 73; the others are
    // 250 = 6 × 36 + 34, written 6Y, where Y stands for 34. The memory is the last five pasted
    // letters, d and then abcd.
    const QByteArray afterPaste = tallyFile("73,6Y,6Y,6Y", "DABCD");
    QCOMPARE(WithoutRuns(tally->content()), afterPaste);
    // The first key takes back the four letters of the Enter, the second the 996 of the paste, and
    // the file is as it was before both.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("5,0,0,0", "DCBAA"));
    // Putting back replays the two steps in the order they were made and must give the same bytes,
    // with the memory included.
    keys(*form, Qt::Key_Y, Qt::ControlModifier);
    keys(*form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), afterPaste);
    // Without the Enter, the first Ctrl+Z clears the four the paste left pending, the second
    // takes back the 996 it recorded.
    keys(*form, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(text1(*form)->text(), QStringLiteral("ABCD"));
    QCOMPARE(tools(*form)->takeBack->text(), QStringLiteral("清除未记录的输入 ABCD"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text1(*form)->text(), QString());
    QCOMPARE(tools(*form)->takeBack->text(), QStringLiteral("撤销上一步的 996 个答案"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), afterPaste);
}

// Held answers are an event like any other: taken back, they are let go, and never saved.
void OperatorToolsTest::undoOfHeldAnswers() {
    auto form = openWindow();
    answer(*form, QStringLiteral("a"));
    // The file is made read-only, so the next answers cannot be saved and the window holds them
    // instead.
    QCOMPARE(::chmod(QFile::encodeName(tally->path()).constData(), 0444), 0);
    answer(*form, QStringLiteral("bc"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    // The file can be written again before d is entered. Anything still held would be saved
    // together with d and would show up as ABCD, so the result AD proves that b and c were
    // dropped.
    QCOMPARE(::chmod(QFile::encodeName(tally->path()).constData(), 0644), 0);
    answer(*form, QStringLiteral("d"));
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,1", "AD"));
}

// Taking back an event over another program's change is refused.
void OperatorToolsTest::undoAfterAnotherProgramsChange() {
    MessageBoxCatcher catcher;
    auto form = openWindow();
    answer(*form, QStringLiteral("ab"));
    // Plays another program: A jumps from 1 to 7 while the memory stays the same, so only the
    // changed count can reveal it.
    tally->setContent(tallyFile("7,1,0,0", "AB"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    // A step taken back here would write over the other program's count, so the file must keep its
    // 7.
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("7,1,0,0", "AB"));
    QTRY_COMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(QStringLiteral("已被另一个程序改动")));
    // An event after the change is one step on its own; the ones before it are gone.
    answer(*form, QStringLiteral("cd"));
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("7,1,1,1", "ABCD"));
    // Only c and d form a step. The earlier one was dropped with the refusal, and the entry must
    // not offer it.
    QCOMPARE(tools(*form)->takeBack->text(), QStringLiteral("撤销上一步的 2 个答案"));
    tools(*form)->takeBack->trigger();
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("7,1,0,0", "AB"));
    // With the history empty the entry falls back to single answers from the memory, whose last
    // letter is now B.
    QCOMPARE(tools(*form)->takeBack->text(), QStringLiteral("撤销上一个答案"));
}

// Ctrl+Z with pending letters clears them, recording nothing, and says so; the menu entry says
// which of the two it will do. The next Ctrl+Z takes back the step before them.
void OperatorToolsTest::undoWithPendingAnswersClearsThemFirst() {
    auto form = openWindow();
    answer(*form, QStringLiteral("a"));
    // Letters and digits mix in the box: 3 counts as C, so the pending input is named BC.
    QTest::keyClicks(text1(*form), QStringLiteral("b3"));
    OperatorTools *tools = form->findChild<OperatorTools *>();
    QCOMPARE(tools->takeBack->text(), QStringLiteral("清除未记录的输入 BC"));
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text1(*form)->text(), QString());
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,0,0,0", "A"));
    QVERIFY(
        form->findChild<NoticeBar *>()->text().contains(QStringLiteral("已清除未记录的输入 BC")));
    QCOMPARE(tools->takeBack->text(), QStringLiteral("撤销上一个答案"));
    // The pending letters were not a step of the history, so this second key reaches the recorded
    // a.
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("0,0,0,0", ""));
}

void OperatorToolsTest::undoOfACountOfZero() {
    // The memory ends in A, yet the count of A is 0, as a file edited by hand could have it.
    tally->setContent(tallyFile("0,3,0,0", "BA"));
    auto form = openWindow();
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    // The letter leaves the memory and the count stays at 0, because a count may not go below it.
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("0,3,0,0", "B"));
}

void OperatorToolsTest::undoOfACountThatIsNoNumeral() {
    // "+5" is not a count the program accepts, and the memory's last letter B points at exactly
    // this one.
    const QByteArray before = tallyFile("1,+5,0,0", "AB");
    tally->setContent(before);
    MessageBoxCatcher catcher;
    auto form = openWindow();
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    // The refusal is complete: neither the count nor the memory changes. Dropping only the letter
    // would leave the two out of step.
    QCOMPARE(WithoutRuns(tally->content()), before);
    QCOMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(QStringLiteral("无法撤销答案 B")));
}

// Ctrl+Z then Ctrl+Y gives back the file as it was, never one answer more: a take back that
// was not saved is not put back, a count already 0 is not raised, junk is refused.
void OperatorToolsTest::undoThenRedoRestoresExactly_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("readOnlyAtUndo");
    QTest::addColumn<QByteArray>("afterUndo");
    QTest::addColumn<QString>("message");

    // The plain case: A goes from 5 to 4 and its letter leaves the memory; putting it back
    // restores both.
    QTest::newRow("count 5") << tallyFile("5,0,0,0", "BA") << false << tallyFile("4,0,0,0", "B")
                             << QString();
    // Taking back could not lower the 0, so putting back must return only the letter. Raising the
    // count would give A=1, one answer more than before.
    QTest::newRow("count already 0")
        << tallyFile("0,1,0,0", "BA") << false << tallyFile("0,1,0,0", "B") << QString();
    // The take back is not saved, so the file keeps its bytes. The later Ctrl+Y, on a file that
    // can be written again, must leave A at 5 and not make it 6.
    QTest::newRow("take back on a read-only file")
        << tallyFile("5,0,0,0", "BA") << true << tallyFile("5,0,0,0", "BA") << QString();
    // The last letter of the memory is a character of three bytes in UTF-8. The message must name
    // it as one character, and the file keeps all its bytes.
    QTest::newRow("letter of junk")
        << tallyFile("5,1,0,0", "B\xe4\xb8\xad") << false << tallyFile("5,1,0,0", "B\xe4\xb8\xad")
        << QStringLiteral("无法撤销答案 中");
}

void OperatorToolsTest::undoThenRedoRestoresExactly() {
    QFETCH(QByteArray, before);
    QFETCH(bool, readOnlyAtUndo);
    QFETCH(QByteArray, afterUndo);
    QFETCH(QString, message);
    tally->setContent(before);
    MessageBoxCatcher catcher;
    auto form = openWindow();
    const QByteArray path = QFile::encodeName(tally->path());
    if (readOnlyAtUndo)
        QCOMPARE(::chmod(path.constData(), 0444), 0);
    keys(*form, Qt::Key_Z, Qt::ControlModifier);
    // Sets the normal permission again in all rows. In the row that made the file read-only this
    // has to happen before Ctrl+Y, so that a wrong put back could really be written and would be
    // noticed.
    QCOMPARE(::chmod(path.constData(), 0644), 0);
    QCOMPARE(WithoutRuns(tally->content()), afterUndo);
    // Retries while it waits for an expected box. For a row without a message the list is already
    // empty, so this passes at once.
    QTRY_COMPARE(catcher.seen.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(catcher.seen[0].contains(message), qPrintable(catcher.seen[0]));
    keys(*form, Qt::Key_Y, Qt::ControlModifier);
    // For all rows the end state is the starting state, whether the take back changed the file,
    // changed only the memory or was refused.
    QCOMPARE(WithoutRuns(tally->content()), before);
}

// The archive is written but the reset is not: the operator is told, and the note the file
// still holds stays in the note box.
void OperatorToolsTest::newTallyWhoseResetFails() {
    tally->setContent(tallyFile("2,0,0,0", "AA", "item 3"));
    MessageBoxCatcher catcher;
    auto form = openWindow();
    tools(*form)->confirm = [](const QString &) { return true; };
    // Only the file is read-only, not its folder, so the archive can still be created and the
    // reset is the part that fails.
    QCOMPARE(::chmod(QFile::encodeName(tally->path()).constData(), 0444), 0);
    tools(*form)->newTally->trigger();
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("2,0,0,0", "AA", "item 3"));
    const QStringList archives = QDir(tally->folder() + QStringLiteral("/归档"))
                                     .entryList({QStringLiteral("Sum-*.ini")}, QDir::Files);
    // The archive stays in place although the reset failed; together with the unchanged tally the
    // answers now exist twice, which is why the message says both things.
    QCOMPARE(archives.size(), 1);
    QTRY_COMPARE(catcher.seen.size(), 1);
    QVERIFY2(catcher.seen[0].contains(QStringLiteral("已存档到 ")) &&
                 catcher.seen[0].contains(QStringLiteral("，但统计未能清零：")),
             qPrintable(catcher.seen[0]));
    QCOMPARE(form->findChild<QPlainTextEdit *>(QStringLiteral("Text2"))->toPlainText(),
             QStringLiteral("item 3"));
    // The title marks the window as unsaved as long as the reset has not reached the file.
    QVERIFY(form->windowTitle().endsWith(QStringLiteral("（未保存）")));
    QCOMPARE(::chmod(QFile::encodeName(tally->path()).constData(), 0644), 0);
    // An Enter with nothing typed on a file that can be written again. The failed reset must not
    // be carried out late: the counts, the memory and the note are still there afterwards.
    answer(*form, QString());
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("2,0,0,0", "AA", "item 3"));
}

// The order matters: pending letters are recorded first, then the tally is archived, and only then
// is it emptied. Otherwise c and d would be missing from the archive or would turn up in the new
// tally.
void OperatorToolsTest::newTallyCommitsArchivesAndResets() {
    tally->setContent(tallyFile("3,1,0,0", "AABA", "item 3"));
    auto form = openWindow();
    QString question;
    tools(*form)->confirm = [&question](const QString &text) {
        question = text;
        return true;
    };
    // Typed without Enter, so these two are still pending when Ctrl+N arrives.
    QTest::keyClicks(text1(*form), QStringLiteral("cd"));
    keys(*form, Qt::Key_N, Qt::ControlModifier);
    // 3 + 1 stored answers and the 2 pending ones make 6, so the question already counts what is
    // about to be recorded.
    QVERIFY(question.contains(QStringLiteral("共 6 个答案，将存档到“归档”文件夹")));
    // No key is set in this file, so the question has no reason to mention one.
    QVERIFY(!question.contains(QStringLiteral("正确答案")));
    const QString archiveFolder = tally->folder() + QStringLiteral("/归档/");
    const QStringList archives =
        QDir(archiveFolder).entryList({QStringLiteral("Sum-*.ini")}, QDir::Files);
    QCOMPARE(archives.size(), 1);
    QVERIFY(question.contains(QDir::toNativeSeparators(archiveFolder + archives[0])));
    // The archive is compared whole, without WithoutRuns. The letters AABA and CD make six, and
    // the memory keeps the last five, ABACD.
    QCOMPARE(FileContent(archiveFolder + archives[0]), tallyFile("3,1,1,1", "ABACD", "item 3"));
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
    QCOMPARE(form->findChild<QPlainTextEdit *>(QStringLiteral("Text2"))->toPlainText(), QString());
    // After a new tally there is no step and no stored letter to take back, so answers of the
    // archived tally cannot be removed from the empty one.
    QVERIFY(!tools(*form)->takeBack->isEnabled());
    // Closing the window must not write back anything from the old tally, such as its note.
    QVERIFY(form->close());
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
}

void OperatorToolsTest::newTallyWithATakenArchiveName() {
    auto form = openWindow();
    answer(*form, QStringLiteral("b"));
    tools(*form)->confirm = [](const QString &) { return true; };
    const QDateTime now = QDateTime::currentDateTime();
    const QString archiveFolder = tally->folder() + QStringLiteral("/归档");
    QVERIFY(QDir(tally->folder()).mkdir(QStringLiteral("归档")));
    // The archive's name holds the time to the second, which may move on before the tool runs.
    // Occupying this second and the next four makes sure that the name it picks is taken.
    for (int second = 0; second < 5; ++second) {
        QFile taken(
            archiveFolder +
            QStringLiteral("/Sum-%1.ini").arg(now.addSecs(second).toString("yyyyMMdd-HHmmss")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("taken");
    }
    tools(*form)->newTally->trigger();
    // A taken name is not replaced; the archive gets the suffix -2, and the tally is still emptied
    // afterwards.
    const QStringList archives =
        QDir(archiveFolder).entryList({QStringLiteral("Sum-*-2.ini")}, QDir::Files);
    QCOMPARE(archives.size(), 1);
    QCOMPARE(FileContent(archiveFolder + u'/' + archives[0]), tallyFile("0,1,0,0", "B"));
    QCOMPARE(WithoutRuns(tally->content()), freshFile);
}

// A folder's missing write bit binds only an unprivileged account: as root the case runs
// again as nobody.
void OperatorToolsTest::newTallyInAnUnwritableFolder() {
    if (::geteuid() == 0) {
        const int status = RunTestAsNobody(QStringLiteral("newTallyInAnUnwritableFolder"));
        if (status == NobodyUnavailable)
            QSKIP("setpriv or the account nobody is missing");
        QCOMPARE(status, 0);
        return;
    }
    tally->setContent(tallyFile("2,0,0,0", "AA"));
    MessageBoxCatcher catcher;
    auto form = openWindow();
    tools(*form)->confirm = [](const QString &) { return true; };
    // Reading and entering stay allowed, so the window can still read the tally. Without the write
    // bit no archive folder can be created in it.
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
    QVERIFY(QFile::setPermissions(tally->folder(), readable));
    tools(*form)->newTally->trigger();
    // The write bit is given back before the checks, because a failed check leaves the function at
    // once and the folder would stay locked.
    QVERIFY(
        QFile::setPermissions(tally->folder(), readable | QFile::WriteOwner | QFile::WriteUser));
    // Without an archive nothing may be emptied, so the counts and the memory are still complete.
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("2,0,0,0", "AA"));
    QCOMPARE(QDir(tally->folder()).entryList({QStringLiteral("Sum-*")}, QDir::Files),
             QStringList());
    QCOMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(QStringLiteral("无法存档当前统计，计数没有清零")));
}

// Declining leaves the tally as it was and creates no archive beside it.
void OperatorToolsTest::newTallyDeclined() {
    auto form = openWindow();
    answer(*form, QStringLiteral("ab"));
    tools(*form)->confirm = [](const QString &) { return false; };
    tools(*form)->newTally->trigger();
    QCOMPARE(WithoutRuns(tally->content()), tallyFile("1,1,0,0", "AB"));
    QCOMPARE(QDir(tally->folder()).entryList({QStringLiteral("Sum-*")}, QDir::Files),
             QStringList());
}

void OperatorToolsTest::exportIsByteForByte() {
    tally->setContent(tallyFile("1,2,1,0", "ABCB"));
    auto form = openWindow();
    // The note holds a comma, quotes and a line break, the characters a CSV field has to be quoted
    // for.
    form->findChild<QPlainTextEdit *>(QStringLiteral("Text2"))
        ->setPlainText(QStringLiteral("第3题, \"难\"\n第二行"));
    const QString path = tally->folder() + QStringLiteral("/export.csv");
    QString suggested;
    // Keeps the suggested name for the checks below and returns a path in the test's own folder,
    // so nothing is written to the user's documents.
    tools(*form)->chooseSaveFile = [&](const QString &, const QString &name, const QString &) {
        suggested = name;
        return path;
    };
    keys(*form, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form->findChild<NoticeBar *>()->text(), QStringLiteral("已导出到 ") + path);
    QVERIFY2(QRegularExpression(QStringLiteral("^Sum-\\d{8}-\\d{6}\\.csv$"))
                 .match(QFileInfo(suggested).fileName())
                 .hasMatch(),
             qPrintable(suggested));
    QCOMPARE(QFileInfo(suggested).absolutePath(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The table's bytes are pinned by the table's own test; here the window's counts and
    // note, with its quotes and line break, must reach the file with a byte-order mark.
    ReportTexts expected;
    expected.counts = {1, 2, 1, 0};
    QCOMPARE(FileContent(path),
             ToCsv(ResultTable(expected, QStringLiteral("第3题, \"难\"\n第二行")), true));
    // Hidden files are listed too, so a temporary file left over from the saving would show up
    // here.
    QCOMPARE(QDir(tally->folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"export.csv", "Sum.ini"}));
}

void OperatorToolsTest::copyAsTable() {
    tally->setContent(tallyFile("3,1,0,0", "AB"));
    auto form = openWindow();
    const QString clickCopy = QStringLiteral("统计结果：");
    tools(*form)->copyTable->trigger();
    // 3 of 4 answers are A, which gives 0.75 and 75.00%. The columns are separated by tabs, so a
    // spreadsheet splits them when the text is pasted.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("答案\t计数\t比例\t百分比\nA\t3\t0.75\t75.00%\n")));
    QVERIFY(!QGuiApplication::clipboard()->text().startsWith(clickCopy));
}

void OperatorToolsTest::chartFollowsTheReport() {
    tally->setContent(tallyFile("3,1,0,0", "AB"));
    auto form = openWindow();
    keys(*form, Qt::Key_G, Qt::ControlModifier);
    auto *chart = form->findChild<ChartWindow *>();
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(chart->view()->counts(), (std::array<qint64, 4>{3, 1, 0, 0}));
    answer(*form, QStringLiteral("dd"));
    // The chart was opened before these answers, so it has to follow the report by itself: D goes
    // from 0 to 2.
    QCOMPARE(chart->view()->counts(), (std::array<qint64, 4>{3, 1, 0, 2}));
    const QString image = tally->folder() + QStringLiteral("/chart.png");
    QVERIFY(chart->saveImage(image));
    // The saved picture is read back. An image that cannot be loaded has the width 0 and fails
    // this check.
    QVERIFY(QImage(image).width() > 100);
}

// The column standard tells whether the place has entries of its own, as the two text boxes do,
// which then come before the tools.
void OperatorToolsTest::menusShowTheTools_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("standard");
    QTest::newRow("the report") << "Label1" << false;
    QTest::newRow("a button") << "Command1" << false;
    QTest::newRow("the answer box") << "Text1" << true;
    QTest::newRow("the note box") << "Text2" << true;
}

void OperatorToolsTest::menusShowTheTools() {
    QFETCH(QString, where);
    QFETCH(bool, standard);
    auto form = openWindow();
    QWidget *target = form->findChild<QWidget *>(where);
    QStringList texts;
    QStringList shortcuts;
    // Showing the menu holds up sendEvent() below until the menu closes. The timer is therefore
    // set beforehand; it fires while the menu is open, reads the entries and closes it.
    QTimer::singleShot(100, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible()) {
                for (const QAction *action : menu->actions()) {
                    texts << action->text();
                    shortcuts << action->shortcut().toString();
                }
                menu->close();
            }
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                            target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &event);
    QVERIFY(texts.contains(QStringLiteral("撤销上一个答案")));
    QVERIFY(texts.contains(QStringLiteral("新建统计…")));
    QVERIFY(texts.contains(QStringLiteral("重试保存")));
    QVERIFY(shortcuts.contains(QStringLiteral("Ctrl+G")));
    // With standard entries the first one is not the tools' take back entry; without them it is.
    // One comparison covers both kinds of place.
    QCOMPARE(texts.first() != QStringLiteral("撤销上一个答案"), standard);
    // The answer box's keys: Ctrl+V is discarded there and Ctrl+Z belongs to the tools.
    if (where == QLatin1String("Text1")) {
        // The text after a tab in a menu entry is shown as its key. Exactly one entry may carry
        // Shift+Ins, the paste that works in this box.
        QVERIFY2(texts.filter(QStringLiteral("\tShift+Ins")).size() == 1,
                 qPrintable(texts.join(u'|')));
        QCOMPARE(texts.filter(QStringLiteral("\tCtrl+V")).size(), 0);
        QCOMPARE(texts.filter(QStringLiteral("\tCtrl+Z")).size(), 0);
        QCOMPARE(texts.filter(QStringLiteral("\tCtrl+Y")).size(), 0);
    }
}

void OperatorToolsTest::keysOpenTheMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// Opens the menu with the keyboard from a button, so it must work without the mouse and without
// the focus in a text box.
void OperatorToolsTest::keysOpenTheMenu() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto form = openWindow();
    QPushButton *button = form->findChild<QPushButton *>(QStringLiteral("Command1"));
    button->setFocus();
    bool shown = false;
    QTimer::singleShot(100, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible()) {
                // Looks for the action object itself, not for its text: the menu must show the
                // same actions that the window holds.
                shown = menu->actions().contains(tools(*form)->takeBack);
                menu->close();
            }
        }
    });
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Passes as soon as the timer has seen the menu. When no menu appears shown stays false and
    // the check fails after a second.
    QTRY_VERIFY_WITH_TIMEOUT(shown, 1000);
}

void OperatorToolsTest::helpListsTheKeys() {
    MessageBoxCatcher catcher;
    auto form = openWindow();
    keys(*form, Qt::Key_F1, Qt::NoModifier);
    QCOMPARE(catcher.seen.size(), 1);
    const QString help = catcher.seen[0];
    QVERIFY(help.contains(QStringLiteral("Ctrl+Z：先清除待记录的答案，再撤销上一步")));
    // Every entry any state of the menu shows, and every key, from the menu's own entries.
    for (const QString &entry :
         {QStringLiteral("Ctrl+Shift+B：核对本叠"), QStringLiteral("菜单：结束本叠"),
          QStringLiteral("菜单：按此对齐"), QStringLiteral("菜单：共享统计…"),
          QStringLiteral("菜单：退出共享统计"),
          QStringLiteral("Ctrl+G：图表（题目分析中 ⚠ 的原因")})
        QVERIFY2(help.contains(entry), qPrintable(entry));
    // Goes through the actions that exist below the window, so an entry added later is checked
    // with no change here. Actions without a text, such as separators, have nothing to list.
    for (const QAction *action : form->findChildren<QAction *>()) {
        if (action->text().isEmpty())
            continue;
        // The help prefers an action's what's-this over its caption, so the check looks for the
        // text that the help really uses.
        const QString what = action->whatsThis().isEmpty() ? action->text() : action->whatsThis();
        QVERIFY2(help.contains(what), qPrintable(what));
        for (const QKeySequence &key : action->shortcuts())
            QVERIFY2(help.contains(key.toString(QKeySequence::NativeText)),
                     qPrintable(key.toString()));
    }
}

// Ctrl+O opens a window of its own; a name that does not exist asks first to start that file.
void OperatorToolsTest::openStartsAWindowOfItsOwn_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("startNew");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("started");
    // The data function runs before init() has made the tally's folder, so the path is left as %1
    // and filled in by the test.
    const QString question = QStringLiteral("新建 %1/第3题.ini？");
    QTest::newRow("an existing file") << true << false << QStringList() << true;
    QTest::newRow("a new name, started") << false << true << QStringList{question} << true;
    QTest::newRow("a new name, declined") << false << false << QStringList{question} << false;
}

void OperatorToolsTest::openStartsAWindowOfItsOwn() {
    QFETCH(bool, exists);
    QFETCH(bool, startNew);
    QFETCH(QStringList, asked);
    QFETCH(bool, started);
    auto form = openWindow();
    const QString other = tally->folder() + QStringLiteral("/第3题.ini");
    if (exists) {
        // Opening for writing creates an empty file, which is enough for it to exist.
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList windows;
    QStringList questions;
    tools(*form)->chooseOpenFiles = [&](const QString &, bool several) {
        // Opening a tally asks for a single file. A request for several would get an empty list
        // here, no window would start, and the test would fail.
        return several ? QStringList() : QStringList{other};
    };
    tools(*form)->askYesNo = [&](const QString &question) {
        questions << question;
        return startNew;
    };
    tools(*form)->startWindow = [&](const QString &file) {
        windows << file;
        return true;
    };
    keys(*form, Qt::Key_O, Qt::ControlModifier);
    for (QString &question : asked)
        question = question.arg(tally->folder());
    QCOMPARE(questions, asked);
    // The replaced function only notes the path, so no second program is started. A declined
    // question must leave the list empty.
    QCOMPARE(windows, started ? QStringList{other} : QStringList());
}

void OperatorToolsTest::summaryOfManyFiles() {
    tally->setContent(tallyFile("1,1,0,0", "AB"));
    const QString second = tally->folder() + QStringLiteral("/b, \"2\".ini");
    QFile file(second);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only C is given. The letters missing from the file have to count as 0 in the summary.
    file.write("[Statistics]\nC=4\n");
    file.close();
    MessageBoxCatcher catcher;
    auto form = openWindow();
    const QString missing = tally->folder() + QStringLiteral("/gone.ini");
    tools(*form)->chooseOpenFiles = [&](const QString &, bool) {
        // The third file does not exist. It must not stop the summary, but be left out of the rows
        // and the sums and be named in a message.
        return QStringList{tally->path(), second, missing};
    };
    const QString path = tally->folder() + QStringLiteral("/summary.csv");
    tools(*form)->chooseSaveFile = [&](const QString &, const QString &, const QString &) {
        return path;
    };
    tools(*form)->summarize->trigger();
    // The average is the total divided by 4: 2 / 4 = 0.50, 4 / 4 = 1.00 and 6 / 4 = 1.50 in the
    // last row. There the ratios are 1 / 6 = 0.1667 and 4 / 6 = 0.6667, taken from the summed
    // counts and not from the rows' ratios. The second name holds a comma and quotes, so it is
    // quoted with its quotes doubled. No key is set, so the last three columns stay empty.
    QCOMPARE(FileContent(path),
             "\xEF\xBB\xBF" +
                 (QStringLiteral("文件,A,B,C,D,总计,A 比例,B 比例,C 比例,D 比例,平均,正确答案,"
                                 "正确率,提示\r\n") +
                  tally->path() + ",1,1,0,0,2,0.5,0.5,0,0,0.50,,,\r\n\"" +
                  QString(second).replace(u'"', QStringLiteral("\"\"")) +
                  "\",0,0,4,0,4,0,0,1,0,1.00,,,\r\n"
                  "合计,1,1,4,0,6,0.1667,0.1667,0.6667,0,1.50,,,\r\n")
                     .toUtf8());
    QCOMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(missing));
    // The summary only reads its sources: this incomplete file must not be filled up with the
    // missing letters.
    QCOMPARE(FileContent(tally->folder() + QStringLiteral("/b, \"2\".ini")),
             QByteArray("[Statistics]\nC=4\n"));

    // Saved as .pdf, the summary is the printed report of the files that can be read.
    const QString report = tally->folder() + QStringLiteral("/汇总.pdf");
    // Gives the path only when the dialog's filter offers PDF files; the empty text otherwise acts
    // like a cancelled dialog, and the report would be missing below.
    tools(*form)->chooseSaveFile = [&](const QString &, const QString &, const QString &filter) {
        return filter.contains(QStringLiteral("*.pdf")) ? report : QString();
    };
    tools(*form)->summarize->trigger();
    QVERIFY(FileContent(report).startsWith("%PDF-"));
    // The unreadable file is reported again for this second run, which makes two boxes in all.
    QCOMPARE(catcher.seen.size(), 2);
    QVERIFY(catcher.seen[1].contains(missing));
}

// One name per tool: every entry of the tools menu, as the menu and F1 name it, is a name of
// the README's table of tools (a count in it read as N).
void OperatorToolsTest::everyEntryIsNamedInTheReadme() {
    // The path of the README is set when the test is built, so the test does not depend on the
    // folder it is started from.
    QFile readme(QStringLiteral(ZELVORA_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Tools\n"));
    // Cuts out the section up to the next heading of the same level. The search starts one
    // character later, because the section's own heading would match at start.
    const QString table = text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    QVERIFY(start > 0);
    auto form = openWindow();
    OperatorTools &menu = *tools(*form);
    QList<QAction *> entries{menu.takeBack,   menu.putBack,   menu.retrySave, menu.setKey,
                             menu.group,      menu.newTally,  menu.exportCsv, menu.copyTable,
                             menu.chart,      menu.openTally, menu.summarize, menu.sheets,
                             menu.openFolder, menu.help};
    // Adds the entries of the other tools in whatever state they can be in, so entries that the
    // menu does not show at the moment are checked as well.
    entries << menu.moreEntries();
    QStringList unnamed;
    for (const QAction *entry : entries) {
        // A count is N, and what an entry says of the file in brackets (its folder) goes.
        QString name = entry->text();
        // An entry with a number in it, such as the 4 in the take back entry, is looked up with N
        // in its place; several digits in a row become one N.
        name.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N"));
        // Removes only a bracket at the very end of the text; brackets in the middle belong to the
        // name.
        name.remove(QRegularExpression(QStringLiteral("（[^（]*）$")));
        if (!table.contains(name))
            unnamed << name;
    }
    // The names are collected first, so a failure lists all missing ones at once and not just the
    // first.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(" | "))));
}

QTEST_MAIN(OperatorToolsTest)
#include "operator_tools_test.moc"
