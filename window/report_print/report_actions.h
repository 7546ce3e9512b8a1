#pragma once

#include "printed_report/report_content.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QAction;
class QPrinter;
class QThread;
class QWidget;

// 打印… (Ctrl+P) and 导出 PDF… of a window: the report of what content gives (a test, or tally
// files), printed through Qt's print dialog with its preview, or written as a PDF on a thread of
// its own while the window goes on taking keys, a progress box shown past half a second.
class ReportActions : public QObject {
    Q_OBJECT

public:
    using Content = std::function<std::variant<ReportContent, QString>()>;
    // prepare runs on the window's thread as a report begins (saving what waits, naming the
    // files) and gives the content, which runs on the report's thread for a PDF: it may read
    // files through stores of its own only. notice says what became of a PDF.
    ReportActions(QWidget *window, std::function<Content()> prepare,
                  std::function<void(const QString &)> notice);
    // Waits for a PDF being made.
    ~ReportActions() override;

    QAction *print;
    QAction *exportPdf;

    // How the PDF's name is chosen, starting from suggested: a save dialog, empty when
    // cancelled. Tests replace it.
    std::function<QString(const QString &suggested)> choosePdfFile;
    // How the print dialog is run with the printer, which printOn paints. Tests replace it.
    std::function<void(QPrinter &printer)> runPrintDialog;

    // Paints the report of content on printer; false, with why said, when it cannot be read.
    bool printOn(QPrinter &printer, const Content &content);
    // Writes the report to path on the report's thread; refused while one is being made.
    void writePdf(const QString &path);
    bool busy() const { return thread_ != nullptr; }

signals:
    // A PDF was written (why is empty) or not.
    void pdfDone(const QString &path, const QString &why);

private:
    void printReport();
    void askPdf();

    QWidget *window_;
    std::function<Content()> prepare_;
    std::function<void(const QString &)> notice_;
    QThread *thread_ = nullptr;
};
