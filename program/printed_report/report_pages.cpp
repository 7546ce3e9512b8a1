#include "printed_report/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextFrame>

#include "printed_report/table_pages.h"

#include <vector>

#include <cmath>

namespace {

// The page (from 0) that y falls on; a y a pixel short of a page's top, as the layout's sums
// leave a block placed there, is on that page.
int pageOf(qreal y, qreal page) {
    return int(std::floor((y + 1) / page));
}

// The blocks kept whole that a page's end would cut, with the breaks before those already
// marked in place: measured as laid out now, each is placed after the one before it (the room
// between them kept), starting the next page where it would not fit on its own.
QList<QTextFrame *> blocksToBreakBefore(ReportDocument &report) {
    QAbstractTextDocumentLayout *layout = report.document->documentLayout();
    const qreal page = report.document->pageSize().height();
    QList<QTextFrame *> breaks;
    qreal shift = 0;
    qreal lastBottom = 0;
    for (qsizetype n = 0; n < report.keptWhole.size(); ++n) {
        QTextFrame *frame = report.keptWhole[n];
        const QRectF rect = layout->frameBoundingRect(frame);
        const bool breaksAlready =
            frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        qreal top = n == 0 ? rect.top() : lastBottom + (rect.top() - shift);
        if (breaksAlready && n > 0 && top > pageOf(top, page) * page)
            top = (pageOf(top, page) + 1) * page;
        if (!breaksAlready && rect.height() < page &&
            pageOf(top, page) != pageOf(top + rect.height() - 2, page)) {
            breaks << frame;
            top = (pageOf(top, page) + 1) * page;
        }
        // What follows is measured from this block's bottom as laid out, and placed from where
        // it now stands.
        shift = rect.bottom();
        lastBottom = top + rect.height();
    }
    return breaks;
}

// Every block kept whole that a page's end would cut starts the next page, the breaks set in
// one edit so that the document is laid out again once; measured again until none is cut.
void keepBlocksWhole(ReportDocument &report) {
    for (int round = 0; round < 4; ++round) {
        const QList<QTextFrame *> breaks = blocksToBreakBefore(report);
        if (breaks.isEmpty())
            return;
        QTextCursor edit(report.document.get());
        edit.beginEditBlock();
        for (QTextFrame *frame : breaks) {
            QTextFrameFormat format = frame->frameFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            frame->setFrameFormat(format);
        }
        edit.endEditBlock();
    }
}

// The report's pages in order: a page of the document, or of one of its painted tables.
struct PagePlan {
    struct Page {
        // The table's index, or -1 for the document's page.
        qsizetype table = -1;
        int page = 0;
    };
    QList<Page> pages;
    std::vector<TablePages> tables;
};

PagePlan planOf(ReportDocument &report, QPagedPaintDevice &device) {
    keepBlocksWhole(report);
    QTextDocument &document = *report.document;
    const qreal height = document.pageSize().height();
    PagePlan plan;
    for (const ReportDocument::Placed &placed : report.tables)
        plan.tables.emplace_back(placed.table, document.defaultFont(), device, document.pageSize());
    const int documentPages = document.pageCount();
    int next = 0;
    const auto documentUpTo = [&](int end) {
        for (; next < end; ++next)
            plan.pages << PagePlan::Page{-1, next};
    };
    for (qsizetype table = 0; table < report.tables.size(); ++table) {
        const int position = report.tables[table].position;
        const int before = position < 0
                               ? documentPages
                               : pageOf(document.documentLayout()
                                            ->blockBoundingRect(document.findBlock(position))
                                            .top(),
                                        height);
        documentUpTo(std::min(before, documentPages));
        for (int page = 0; page < plan.tables[size_t(table)].pageCount(); ++page)
            plan.pages << PagePlan::Page{table, page};
    }
    documentUpTo(documentPages);
    return plan;
}

} // namespace

QStringList ReportPageParts(ReportDocument &report, QPagedPaintDevice &device) {
    QStringList parts;
    for (const PagePlan::Page &page : planOf(report, device).pages)
        parts << (page.table < 0 ? QString() : report.tables[page.table].table.title);
    return parts;
}

bool PaintReport(ReportDocument &report, QPagedPaintDevice &device) {
    const PagePlan plan = planOf(report, device);
    QTextDocument &document = *report.document;
    const int pages = int(plan.pages.size());
    const QSizeF page = document.pageSize();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int number = 0; number < pages; ++number) {
        if (number > 0 && !device.newPage())
            return false;
        painter.setFont(document.defaultFont());
        const PagePlan::Page &planned = plan.pages[number];
        if (planned.table >= 0) {
            plan.tables[size_t(planned.table)].paint(painter, planned.page);
        } else {
            painter.save();
            painter.translate(0, -planned.page * page.height());
            QAbstractTextDocumentLayout::PaintContext context;
            // A pixel up, as pageOf reads a page: a block the layout's sums leave a hair above
            // a page's top is drawn on that page, not at the foot of the one before.
            context.clip = QRectF(0, planned.page * page.height() - 1, page.width(), page.height());
            context.palette.setColor(QPalette::Text, Qt::black);
            painter.setClipRect(context.clip);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
        }
        painter.drawText(QRectF(0, page.height(), page.width(), report.footerHeight),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页，共 %2 页").arg(number + 1).arg(pages));
    }
    return painter.end();
}
