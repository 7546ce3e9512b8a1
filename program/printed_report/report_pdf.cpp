/*
 * Paints a report into a PDF in memory, and only then writes it to disk, so a report that fails to
 * paint never touches the target file. Errors travel as texts: PdfReportCommand turns one, from
 * reading or writing, into standard error and status 1.
 */
#include "printed_report/report_pdf.h"

#include "file_replace.h"
#include "printed_report/report_pages.h"
#include "status_text.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>

std::optional<QByteArray> ReportPdf(const ReportContent &content) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Set before the page and the document, which are measured in this resolution.
        writer.setResolution(300);
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("Zelvora"));
        UseReportPage(writer);
        ReportDocument report = MakeReportDocument(content, writer);
        if (!PaintReport(report, writer))
            return std::nullopt;
    }
    return bytes;
}

std::optional<QString> WriteReportPdf(const ReportContent &content, const QString &path) {
    const QString shown = QDir::toNativeSeparators(path);
    const std::optional<QByteArray> pdf = ReportPdf(content);
    if (!pdf)
        return QStringLiteral("无法生成报告 %1").arg(shown);
    const ReplaceResult written = ReplaceFileContent(path, *pdf);
    if (!written.replaced())
        return QStringLiteral("无法写入报告 %1：%2").arg(shown, DescribeStatus(written.status));
    return std::nullopt;
}

CommandOutput PdfReportCommand(const QString &out, const QStringList &arguments) {
    CommandOutput output;
    // A single folder is read as a test; anything else, even an empty list, goes to
    // ContentOfFiles.
    const bool test = arguments.size() == 1 && QFileInfo(arguments.first()).isDir();
    const std::variant<ReportContent, QString> content =
        test ? ContentOfTest(arguments.first()) : ContentOfFiles(arguments);
    std::optional<QString> why;
    // The variant's text is the reason nothing could be read, and then no PDF is attempted.
    if (const QString *unread = std::get_if<QString>(&content))
        why = *unread;
    else
        why = WriteReportPdf(std::get<ReportContent>(content), out);
    if (why) {
        output.err = (*why + u'\n').toUtf8();
        output.status = 1;
    }
    return output;
}
