#pragma once

#include "printed_report/report_content.h"
#include "printed_report/table_pages.h"

#include <QList>
#include <QTextDocument>

#include <memory>

class QPagedPaintDevice;
class QTextFrame;

// The report as a document laid out for device's pages (A4 portrait, margins 15 mm, set on the
// device first), in the program's Chinese font: the header on its first page, then its sections,
// each from a new page; its charts are images among its resources. The item table and the class
// list are tables painted between its pages.
struct ReportDocument {
    std::unique_ptr<QTextDocument> document;
    // Each item's block of the distractors: kept whole on one page (see PaintReport).
    QList<QTextFrame *> keptWhole;
    // The room left at each page's foot for its number.
    qreal footerHeight = 0;
    // Tables painted on pages of their own (see TablePages), in order: each before the page of
    // the document's block at position, or after its last page for -1.
    struct Placed {
        PaintedTable table;
        int position = -1;
    };
    QList<Placed> tables;
};

// Sets device's page to A4 portrait with 15 mm margins.
void UseReportPage(QPagedPaintDevice &device);

ReportDocument MakeReportDocument(const ReportContent &content, QPagedPaintDevice &device);
