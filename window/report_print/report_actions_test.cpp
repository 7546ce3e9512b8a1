/*
 * Runs ReportActions on real files in a temporary folder and checks the pdfDone signal, the
 * notices and the bytes on disk. Content flows from a small tally file through ContentOfFiles to
 * the PDF thread or to a printer. Lambdas replace the save and print dialogs before an action is
 * triggered, so nothing waits for a click, and waiting on the signal keeps the event loop running.
 */
#include "report_print/report_actions.h"

#include "printed_report/report_pdf.h"
#include "temporary_tally.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The report from a window: a PDF made on its own thread while the window's events go on, a
// refusal said, and the print path painting the same pages on a printer.
class ReportActionsTest : public QObject {
    Q_OBJECT

private slots:
    void aPdfIsWrittenOnItsThread();
    void aReportThatCannotBeMadeIsSaid();
    void printingPaintsThePages();
};

namespace {

// A tally file counted by hand: A 3, B 1, key A.
QString writeTally(const QTemporaryDir &folder) {
    const QString path = folder.filePath(QStringLiteral("第1题.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("[Statistics]\nA=3\nB=1\nC=0\nD=0\n[Key]\nAnswer=A\n") < 0)
        qFatal("cannot write the fixture");
    return path;
}

} // namespace

void ReportActionsTest::aPdfIsWrittenOnItsThread() {
    const QTemporaryDir folder;
    const QString tally = writeTally(folder);
    QWidget window;
    QStringList notices;
    // The outer lambda is prepare, on the window's thread; the inner one is the content, on the
    // report's. Both capture the path by value, so the thread holds no reference to a local of
    // this test.
    ReportActions actions(
        &window, [tally] { return [tally] { return ContentOfFiles({tally}); }; },
        [&notices](const QString &text) { notices << text; });
    QCOMPARE(actions.print->shortcut(), QKeySequence(QKeySequence::Print));
    const QString pdf = folder.filePath(QStringLiteral("报告"));
    // The answer has no suffix, yet the signal below names 报告.pdf: the ending is added on the way.
    // A suggestion without .pdf gets an empty answer, which counts as a cancel, and the busy check
    // then fails.
    actions.choosePdfFile = [&pdf](const QString &suggested) {
        return suggested.endsWith(QStringLiteral(".pdf")) ? pdf : QString();
    };
    QSignalSpy done(&actions, &ReportActions::pdfDone);
    actions.exportPdf->trigger();
    QVERIFY(actions.busy());
    // A second one while the first is made is refused, not queued.
    actions.writePdf(folder.filePath(QStringLiteral("另一份.pdf")));
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().value(0).toString(), pdf + QStringLiteral(".pdf"));
    QCOMPARE(done.first().value(1).toString(), QString());
    QVERIFY(FileContent(pdf + QStringLiteral(".pdf")).startsWith("%PDF-"));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("另一份.pdf"))));
    QCOMPARE(notices.first(), QStringLiteral("报告还在生成，请稍候"));
    QVERIFY(notices.last().startsWith(QStringLiteral("已导出报告到 ")));
}

void ReportActionsTest::aReportThatCannotBeMadeIsSaid() {
    const QTemporaryDir folder;
    QWidget window;
    QStringList notices;
    const QString gone = folder.filePath(QStringLiteral("没有.ini"));
    ReportActions actions(
        &window, [gone] { return [gone] { return ContentOfFiles({gone}); }; },
        [&notices](const QString &text) { notices << text; });
    QSignalSpy done(&actions, &ReportActions::pdfDone);
    // Calling writePdf directly skips the save dialog. The tally file does not exist, so its name
    // must turn up in the reason the signal carries.
    actions.writePdf(folder.filePath(QStringLiteral("报告.pdf")));
    QVERIFY(done.wait(20000));
    QVERIFY(done.first().value(1).toString().contains(QStringLiteral("没有.ini")));
    QVERIFY(notices.last().startsWith(QStringLiteral("报告未导出：")));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("报告.pdf"))));
}

void ReportActionsTest::printingPaintsThePages() {
    const QTemporaryDir folder;
    const QString tally = writeTally(folder);
    QWidget window;
    const auto content = [tally] { return ContentOfFiles({tally}); };
    ReportActions actions(
        &window, [content] { return content; }, [](const QString &) {});
    const QString printed = folder.filePath(QStringLiteral("打印.pdf"));
    bool painted = false;
    actions.runPrintDialog = [&](QPrinter &printer) {
        // PDF output to a file lets the print path run without a printing device and leaves pages
        // to count.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        painted = actions.printOn(printer, content);
    };
    actions.print->trigger();
    QVERIFY(painted);
    // The same pages as the PDF of the same content: its header, the item table, the options.
    const auto pages = [](const QByteArray &pdf) {
        // A PDF's page tree gives its number of pages as /Count. Without a match the result is -1,
        // which cannot pass for 3.
        const QRegularExpressionMatch count =
            QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(pdf));
        return count.hasMatch() ? count.captured(1).toInt() : -1;
    };
    const QByteArray pdf = FileContent(printed);
    QVERIFY(pdf.startsWith("%PDF-"));
    QCOMPARE(pages(pdf), 3);
    // std::get throws when ContentOfFiles gives a reason instead of a report.
    QCOMPARE(pages(*ReportPdf(std::get<ReportContent>(ContentOfFiles({tally})))), 3);
}

QTEST_MAIN(ReportActionsTest)
#include "report_actions_test.moc"
