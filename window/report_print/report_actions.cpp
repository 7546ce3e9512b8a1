/*
 * Prints the report through a preview and exports it as a PDF on a worker thread. Both start from
 * prepare_, called in the window's thread, which returns a function that makes the content or a
 * text saying why it cannot. Printing calls that function for each paint request, an export once
 * on the worker. thread_ is set while an export runs, which keeps a second one from starting.
 */
#include "report_print/report_actions.h"

#include "file_dialogs.h"
#include "message_box.h"
#include "printed_report/report_document.h"
#include "printed_report/report_pages.h"
#include "printed_report/report_pdf.h"
#include "status_text.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <memory>

ReportActions::ReportActions(QWidget *window, std::function<Content()> prepare,
                             std::function<void(const QString &)> notice)
    : QObject(window)
    , print(new QAction(QStringLiteral("打印…"), window))
    , exportPdf(new QAction(QStringLiteral("导出 PDF…"), window))
    , window_(window)
    , prepare_(std::move(prepare))
    , notice_(std::move(notice)) {
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, &ReportActions::printReport);
    connect(exportPdf, &QAction::triggered, this, &ReportActions::askPdf);
    // The two dialogs are held in replaceable functions, so the rest of the flow can run without
    // showing them.
    choosePdfFile = [this](const QString &suggested) {
        return ChooseSaveFile(window_, QStringLiteral("导出 PDF 报告"), suggested,
                              QStringLiteral("PDF 报告 (*.pdf)"));
    };
    runPrintDialog = [this](QPrinter &printer) {
        QPrintPreviewDialog dialog(&printer, window_);
        dialog.setWindowTitle(QStringLiteral("打印预览"));
        // Prepared once per preview, but the report is made anew for each paint request, as the
        // preview asks again when page settings change. Capturing content by reference holds
        // because exec() blocks while it is in scope.
        const Content content = prepare_();
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this, &content](QPrinter *shown) { printOn(*shown, content); });
        dialog.exec();
    };
}

ReportActions::~ReportActions() {
    // Blocks until a PDF still being written is finished, so that closing the window does not cut
    // it short.
    if (thread_)
        thread_->wait();
}

bool ReportActions::printOn(QPrinter &printer, const Content &made) {
    const std::variant<ReportContent, QString> content = made();
    if (const QString *why = std::get_if<QString>(&content)) {
        notice_(QStringLiteral("无法生成报告：%1").arg(*why));
        return false;
    }
    // The page is set up before the document is made, because the document is made for this
    // printer.
    UseReportPage(printer);
    ReportDocument report = MakeReportDocument(std::get<ReportContent>(content), printer);
    return PaintReport(report, printer);
}

void ReportActions::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Zelvora 报告"));
    runPrintDialog(printer);
}

void ReportActions::askPdf() {
    // The time in the name keeps successive exports apart: one at 14:05:09 is proposed with the
    // ending "-140509.pdf".
    const QString suggested =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
        QStringLiteral("/报告-%1.pdf")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = choosePdfFile(suggested);
    if (path.isEmpty())
        return;
    // "report" becomes "report.pdf", while "report.PDF" stays as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    writePdf(path);
}

void ReportActions::writePdf(const QString &path) {
    if (thread_) {
        notice_(QStringLiteral("报告还在生成，请稍候"));
        return;
    }
    // Shared by the worker, which writes it, and the finished handler, which reads it afterwards;
    // an empty optional means success.
    auto why = std::make_shared<std::optional<QString>>();
    // prepare_() runs here in the calling thread, as part of the capture. Only content() and the
    // writing run on the worker, so the function prepare_ returns must not touch widgets.
    thread_ = QThread::create([content = prepare_(), path, why] {
        const std::variant<ReportContent, QString> made = content();
        *why = std::holds_alternative<QString>(made)
                   ? std::optional<QString>(std::get<QString>(made))
                   : WriteReportPdf(std::get<ReportContent>(made), path);
    });
    // Shown only when the report takes longer than half a second; the window stays usable.
    auto *progress = new QProgressDialog(QStringLiteral("正在生成报告…"), QString(), 0, 0, window_);
    progress->setWindowTitle(QStringLiteral("Zelvora"));
    progress->setWindowModality(Qt::NonModal);
    progress->setMinimumDuration(500);
    progress->setCancelButton(nullptr);
    // With this object as context, the handler runs in its thread rather than on the worker, so it
    // may use widgets and thread_. It clears thread_ before pdfDone is emitted, so a slot on that
    // signal can already start the next export.
    connect(thread_, &QThread::finished, this, [this, path, why, progress] {
        progress->deleteLater();
        thread_->deleteLater();
        thread_ = nullptr;
        const QString shown = QDir::toNativeSeparators(path);
        notice_(*why ? QStringLiteral("报告未导出：%1").arg(**why)
                     : QStringLiteral("已导出报告到 %1").arg(shown));
        emit pdfDone(path, why->value_or(QString()));
    });
    thread_->start();
}
