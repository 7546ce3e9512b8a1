#include "test/sheet_window.h"

#include "notice_bar.h"
#include "report_print/report_actions.h"
#include "temporary_tally.h"
#include "test/class_list.h"
#include "tools/chart_window.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

QByteArray rowsOf(const QString &folder, int items) {
    return FileContent(AnswerSheetsPath(folder)).mid(AnswerSheetsHeader(items).size());
}

} // namespace

// The test's window routes the keys of its box to the keying, and the tools of one tally say
// that they are not for this mode.
class SheetWindowTest : public QObject {
    Q_OBJECT

private slots:
    void keysOfTheBox();
    void toolsOfOneTallySaySo_data();
    void toolsOfOneTallySaySo();
    void aHeldItemFileShowsItsSheets();
    void aPasteSavesItsItemFilesBetweenKeys();
    void ctrlSExportsTheWholeTest();
    void ctrlKSetsEveryKeyInOneLine();
    void everyItemAtAGlance();
    void aClassListNamesTheSheets();
    void thePrintedReportIsTheTests();
    void everyEntryIsNamedInTheReadme();
};

namespace {

// The window's entry named text.
QAction *entryOf(const QWidget &window, const QString &text) {
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A new test of items items and its window, shown.
struct OpenTest {
    explicit OpenTest(int items)
        : sheets(folder.path(), items) {
        opened = sheets.open().opened();
        window.emplace(sheets, std::nullopt);
        window->show();
        box = window->findChild<QLineEdit *>();
    }

    const QTemporaryDir folder;
    WholeSheets sheets;
    bool opened = false;
    std::optional<SheetWindow> window;
    QLineEdit *box = nullptr;
};

} // namespace

void SheetWindowTest::keysOfTheBox() {
    const QTemporaryDir folder;
    WholeSheets sheets(folder.path(), 3);
    QVERIFY(sheets.open().opened());
    SheetWindow window(sheets, std::nullopt);
    window.show();
    QLineEdit *box = window.findChild<QLineEdit *>();
    QTest::keyClicks(box, QStringLiteral("ab"));
    QCOMPARE(box->text(), QStringLiteral("AB"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->text(), QStringLiteral("A-"));
    // As an input method in full-width mode types it.
    QKeyEvent fullWidth(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("４"));
    QCoreApplication::sendEvent(box, &fullWidth);
    QCOMPARE(rowsOf(folder.path(), 3), "1,A,,D,\n");
    QCOMPARE(box->text(), QString());
    QTest::keyClicks(box, QStringLiteral("c"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rowsOf(folder.path(), 3), QStringLiteral("1,A,,D,\n2,C,,,已撤销\n").toUtf8());
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(rowsOf(folder.path(), 3), "1,A,,D,\n2,C,,,\n");
    QVERIFY(window.findChild<NoticeBar *>()->text().contains(QStringLiteral("已恢复第 2 张")));
}

void SheetWindowTest::toolsOfOneTallySaySo_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("notice");

    QTest::newRow("新建统计") << int(Qt::Key_N) << int(Qt::ControlModifier) << "新建统计";
    QTest::newRow("分组") << int(Qt::Key_F8) << int(Qt::NoModifier) << "分组";
    QTest::newRow("核对本叠") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier)
                              << "核对本叠";
}

void SheetWindowTest::toolsOfOneTallySaySo() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, notice);
    const QTemporaryDir folder;
    WholeSheets sheets(folder.path(), 2);
    QVERIFY(sheets.open().opened());
    SheetWindow window(sheets, std::nullopt);
    window.show();
    QLineEdit *box = window.findChild<QLineEdit *>();
    QTest::keyClicks(box, QStringLiteral("a"));
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QString shown = window.findChild<NoticeBar *>()->text();
    QVERIFY2(shown.contains(notice + QStringLiteral("（整卷录入时不可用）")), qPrintable(shown));
    // The key moved nothing: the sheet in hand is as it was.
    QCOMPARE(box->text(), QStringLiteral("A"));
    QVERIFY(window.helpText().contains(notice));
}

// An item file that cannot be saved: the report shows the sheets that wait for it, and the
// file stays as it was.
void SheetWindowTest::aHeldItemFileShowsItsSheets() {
    const QTemporaryDir folder;
    WholeSheets sheets(folder.path(), 2);
    QVERIFY(sheets.open().opened());
    const QString first = sheets.itemPath(0);
    const QByteArray before = FileContent(first);
    QVERIFY(QFile::setPermissions(first, QFileDevice::ReadOwner));
    SheetWindow window(sheets, std::nullopt);
    window.show();
    QLineEdit *box = window.findChild<QLineEdit *>();
    QTest::keyClicks(box, QStringLiteral("abcd"));
    QCOMPARE(sheets.held().keys(), QList<int>{0});
    QCOMPARE(FileContent(first), before);
    // The next letter goes to item 1: the report is its.
    QString report;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text().startsWith(QStringLiteral("第 1 题 · ")))
            report = label->text();
    }
    QVERIFY2(report.contains(QStringLiteral("A=1,")) && report.contains(QStringLiteral("C=1,")) &&
                 report.contains(QStringLiteral("总计：2")),
             qPrintable(report));
    QVERIFY(QFile::setPermissions(first, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// A paste's rows are in 答卷.csv when the key returns; its item files are saved one at a time
// afterwards, keys taken meanwhile, and a sheet typed then follows the paste's last.
void SheetWindowTest::aPasteSavesItsItemFilesBetweenKeys() {
    const QTemporaryDir folder;
    WholeSheets sheets(folder.path(), 3);
    QVERIFY(sheets.open().opened());
    const QByteArray before = FileContent(sheets.itemPath(0));
    SheetWindow window(sheets, std::nullopt);
    window.show();
    QLineEdit *box = window.findChild<QLineEdit *>();
    QGuiApplication::clipboard()->setText(QStringLiteral("ABC\nBCD\nCDA\n"));
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(rowsOf(folder.path(), 3), "1,A,B,C,\n2,B,C,D,\n3,C,D,A,\n");
    QCOMPARE(sheets.waiting(), (QList<int>{0, 1, 2}));
    QCOMPARE(FileContent(sheets.itemPath(0)), before);
    QTest::keyClicks(box, QStringLiteral("d"));
    QCOMPARE(box->text(), QStringLiteral("D"));
    QTRY_VERIFY(sheets.waiting().isEmpty());
    QVERIFY(FileContent(sheets.itemPath(0)).contains("[Statistics]\nA=1\nB=1\nC=1\nD=0\n"));
    QTest::keyClicks(box, QStringLiteral("ab"));
    QCOMPARE(rowsOf(folder.path(), 3), "1,A,B,C,\n2,B,C,D,\n3,C,D,A,\n4,D,A,B,\n");
    QTRY_VERIFY(sheets.waiting().isEmpty());
    QVERIFY(FileContent(sheets.itemPath(0)).contains("[Statistics]\nA=1\nB=1\nC=1\nD=1\n"));
}

// Ctrl+S writes the whole test, a paste's waiting item files saved first: a workbook, or CSV
// files when the name chosen is a .csv one.
void SheetWindowTest::ctrlSExportsTheWholeTest() {
    OpenTest test(2);
    QVERIFY(test.opened);
    const QTemporaryDir &folder = test.folder;
    WholeSheets &sheets = test.sheets;
    SheetWindow &window = *test.window;
    QLineEdit *box = test.box;
    QGuiApplication::clipboard()->setText(QStringLiteral("AB\nBA\nAA\n"));
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QString chosen = folder.filePath(QStringLiteral("测验"));
    window.chooseExportFile = [&chosen](const QString &suggested) {
        return suggested.endsWith(QStringLiteral(".xlsx")) ? chosen : QString();
    };
    QAction *exportTest = entryOf(window, QStringLiteral("导出整卷…"));
    QVERIFY(exportTest);
    QCOMPARE(exportTest->shortcut(), QKeySequence(QKeySequence::Save));
    exportTest->trigger();
    QVERIFY(sheets.waiting().isEmpty());
    QCOMPARE(FileContent(chosen + QStringLiteral(".xlsx")).left(2), QByteArray("PK"));
    QVERIFY(window.findChild<NoticeBar *>()->text().contains(QStringLiteral("已导出整卷到")));

    chosen = folder.filePath(QStringLiteral("测验.csv"));
    exportTest->trigger();
    const QByteArray items = FileContent(chosen);
    QVERIFY2(items.startsWith("\xEF\xBB\xBF文件,A,B,C,D,"), items.constData());
    QVERIFY(items.contains("\r\n合计,"));
    QCOMPARE(FileContent(folder.filePath(QStringLiteral("测验-成绩.csv"))).split('\n').size(), 5);
    QVERIFY(FileContent(folder.filePath(QStringLiteral("测验-分数分布.csv")))
                .startsWith("\xEF\xBB\xBF分数,人数,累计人数,百分等级\r\n"));
}

// The key line starts from the keys as they are; what it sets shows at once in the report, with
// the sheets' figures, and Ctrl+Z takes it back whole.
void SheetWindowTest::ctrlKSetsEveryKeyInOneLine() {
    OpenTest test(3);
    QVERIFY(test.opened);
    WholeSheets &sheets = test.sheets;
    SheetWindow &window = *test.window;
    QLineEdit *box = test.box;
    QTest::keyClicks(box, QStringLiteral("abcbbc"));
    QStringList offered;
    window.chooseKeys = [&offered](const QString &current) {
        offered << current;
        return std::optional<QString>(QStringLiteral("b,AC"));
    };
    QAction *setKeys = entryOf(window, QStringLiteral("设置正确答案…"));
    QVERIFY(setKeys);
    QCOMPARE(setKeys->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    setKeys->trigger();
    QCOMPARE(sheets.keys(), (QStringList{"B", "AC", ""}));
    QCOMPARE(offered, QStringList{""});
    const auto shown = [&window] {
        QString all;
        for (const QLabel *label : window.findChildren<QLabel *>())
            all += label->text() + u'\n';
        return all;
    };
    QVERIFY2(shown().contains(QStringLiteral("正确答案：B")), qPrintable(shown()));
    window.chooseKeys = [&offered](const QString &current) {
        offered << current;
        return std::optional<QString>();
    };
    setKeys->trigger();
    QCOMPARE(offered.last(), QStringLiteral("B,AC"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(sheets.keys(), QStringList(3, QString()));
    QVERIFY(!shown().contains(QStringLiteral("正确答案：B")));
}

// 各题一览 lists every item with its figures once a paste's item files are saved, follows the
// keys, and a double click opens the item's chart.
void SheetWindowTest::everyItemAtAGlance() {
    OpenTest test(3);
    QVERIFY(test.opened);
    test.window->chooseKeys = [](const QString &) {
        return std::optional<QString>(QStringLiteral("AB"));
    };
    entryOf(*test.window, QStringLiteral("设置正确答案…"))->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("AB\nAC\nBB\n B\n"));
    QTest::keyClick(test.box, Qt::Key_Insert, Qt::ShiftModifier);
    QAction *glance = entryOf(*test.window, QStringLiteral("各题一览…"));
    QVERIFY(glance);
    glance->trigger();
    auto *table = test.window->findChild<QTableWidget *>();
    QVERIFY(table);
    // The cell of row under the header's column.
    const auto cell = [](const QTableWidget *shown, int row, const QString &column) {
        for (int at = 0; at < shown->columnCount(); ++at) {
            if (shown->horizontalHeaderItem(at)->text() == column)
                return shown->item(row, at)->text();
        }
        return QStringLiteral("no column %1").arg(column);
    };
    QTRY_COMPARE(table->rowCount(), 3);
    // Item 1: A on 2 of 4 sheets, one 未作答; item 2: B on 3 of 4.
    QCOMPARE(cell(table, 0, "正确答案"), QStringLiteral("A"));
    QCOMPARE(cell(table, 0, "未作答"), QStringLiteral("1"));
    QCOMPARE(cell(table, 0, "正确率"), QStringLiteral("0.5"));
    QCOMPARE(cell(table, 1, "正确率"), QStringLiteral("0.75"));
    QCOMPARE(cell(table, 2, "正确答案"), QString());

    emit table->cellDoubleClicked(1, 0);
    auto *chart = test.window->findChild<ChartWindow *>();
    QVERIFY(chart);
    QVERIFY2(chart->view()->title().contains(QStringLiteral("正确答案 B")),
             qPrintable(chart->view()->title()));

    // 成绩一览: scores AB 2, AC 1, BB 1, " B" 1 of 2, ranked 1, 2, 2, 2.
    entryOf(*test.window, QStringLiteral("成绩一览…"))->trigger();
    QTableWidget *scores = nullptr;
    for (QTableWidget *shown : test.window->findChildren<QTableWidget *>()) {
        if (shown != table)
            scores = shown;
    }
    QVERIFY(scores);
    QCOMPARE(scores->rowCount(), 4);
    QCOMPARE(cell(scores, 0, "得分"), QStringLiteral("2"));
    QCOMPARE(cell(scores, 3, "未作答"), QStringLiteral("1"));
    QCOMPARE(cell(scores, 3, "名次"), QStringLiteral("2"));
    QCOMPARE(cell(scores, 3, "满分"), QStringLiteral("2"));
}

// Every text the window and its child windows show in labels.
QString shownText(const QWidget &window) {
    QString all;
    for (const QLabel *label : window.findChildren<QLabel *>())
        all += label->text() + u'\n';
    return all;
}

// 导入名单… copies a list into the folder, refusing a bad one; the line names whose the next
// sheet is, F9 marks that student absent, and the sheet keyed goes to the next.
void SheetWindowTest::aClassListNamesTheSheets() {
    OpenTest test(2);
    QVERIFY(test.opened);
    const QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("二班.csv"));
    const auto writeList = [&chosen](const QString &text) {
        QFile list(chosen);
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(text.toUtf8());
    };
    test.window->chooseClassList = [&chosen] { return chosen; };
    QAction *import = entryOf(*test.window, QStringLiteral("导入名单…"));
    QVERIFY(import);
    const auto notice = [&test] { return test.window->findChild<NoticeBar *>()->text(); };
    const auto line = [&test] {
        QString all;
        for (const QLabel *label : test.window->findChildren<QLabel *>())
            all += label->text() + u'\n';
        return all;
    };

    writeList(QStringLiteral("学号,姓名\n2023001,张三\n,李四\n"));
    import->trigger();
    QVERIFY2(notice().contains(QStringLiteral("名单未导入：")) &&
                 notice().contains(QStringLiteral("第 3 行：学号为空")),
             qPrintable(notice()));
    QVERIFY(!QFile::exists(ClassListPath(test.folder.path())));

    writeList(QStringLiteral("学号,姓名\n2023001,张三\n2023002,李四\n"));
    import->trigger();
    QVERIFY2(notice().contains(QStringLiteral("已导入名单：2 名学生")), qPrintable(notice()));
    QCOMPARE(FileContent(ClassListPath(test.folder.path())), FileContent(chosen));
    // A list in the folder is replaced only once the teacher says so.
    const QByteArray imported = FileContent(chosen);
    writeList(QStringLiteral("学号,姓名\n2023009,王五\n"));
    int asked = 0;
    test.window->confirmListReplaced = [&asked] { return ++asked > 1; };
    import->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(FileContent(ClassListPath(test.folder.path())), imported);
    writeList(QString::fromUtf8(imported));
    QVERIFY2(line().contains(QStringLiteral("第 1 张 · 张三（2023001）")), qPrintable(line()));
    QVERIFY(test.window->helpText().contains(QStringLiteral("F9：缺考")));

    QAction *absent = entryOf(*test.window, QStringLiteral("缺考"));
    QVERIFY(absent);
    QCOMPARE(absent->shortcut(), QKeySequence(Qt::Key_F9));
    absent->trigger();
    QVERIFY2(line().contains(QStringLiteral("第 1 张 · 李四（2023002）")), qPrintable(line()));
    QTest::keyClicks(test.box, QStringLiteral("ab"));
    QCOMPARE(test.sheets.rows().value(0).name, QStringLiteral("李四"));
    QVERIFY2(line().contains(QStringLiteral("第 2 张 · 超出名单，不记姓名")), qPrintable(line()));

    // 成绩一览 names each sheet's student, and the student without a sheet as 缺考, tinted.
    entryOf(*test.window, QStringLiteral("成绩一览…"))->trigger();
    auto *scores = test.window->findChild<QTableWidget *>();
    QVERIFY(scores);
    QTRY_COMPARE(scores->rowCount(), 2);
    QStringList header;
    for (int column = 0; column < scores->columnCount(); ++column)
        header << scores->horizontalHeaderItem(column)->text();
    QCOMPARE(header.mid(0, 4), (QStringList{"序号", "学号", "姓名", "得分"}));
    QStringList students;
    for (int row = 0; row < 2; ++row)
        students << scores->item(row, 2)->text() + u'/' + scores->item(row, 3)->text();
    students.sort();
    QCOMPARE(students.join(u' '), QStringLiteral("张三/缺考 李四/0"));
    QVERIFY(shownText(*test.window).contains(QStringLiteral("缺考 1 人")));
}

// 打印… (Ctrl+P) and 导出 PDF… are the window's entries, in F1; the PDF is the test's report,
// with a paste's waiting item files saved first.
void SheetWindowTest::thePrintedReportIsTheTests() {
    OpenTest test(2);
    QVERIFY(test.opened);
    QGuiApplication::clipboard()->setText(QStringLiteral("AB\nAC\n"));
    QTest::keyClick(test.box, Qt::Key_Insert, Qt::ShiftModifier);
    QVERIFY(test.window->helpText().contains(QStringLiteral("Ctrl+P：打印…")));
    QVERIFY(test.window->helpText().contains(QStringLiteral("导出 PDF…")));
    ReportActions *report = test.window->printedReport();
    const QString pdf = test.folder.filePath(QStringLiteral("报告.pdf"));
    report->choosePdfFile = [&pdf](const QString &) { return pdf; };
    QSignalSpy done(report, &ReportActions::pdfDone);
    entryOf(*test.window, QStringLiteral("导出 PDF…"))->trigger();
    QVERIFY(test.sheets.waiting().isEmpty());
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().value(1).toString(), QString());
    QVERIFY(FileContent(pdf).startsWith("%PDF-"));
    QVERIFY2(test.window->findChild<NoticeBar *>()->text().contains(QStringLiteral("已导出报告到")),
             qPrintable(test.window->findChild<NoticeBar *>()->text()));
}

// One name per tool: every entry of the test's window that works here is named in the
// README's section on keying whole sheets.
void SheetWindowTest::everyEntryIsNamedInTheReadme() {
    QFile readme(QStringLiteral(ZELVORA_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Keying whole sheets\n"));
    QVERIFY(start > 0);
    const QString section =
        text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    OpenTest test(2);
    QStringList unnamed;
    for (const QAction *entry : test.window->actions()) {
        if (entry->isEnabled() && !section.contains(entry->text()))
            unnamed << entry->text();
    }
    QVERIFY(test.window->actions().size() > 10);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(" | "))));
}

QTEST_MAIN(SheetWindowTest)
#include "sheet_window_test.moc"
