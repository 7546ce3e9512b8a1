/*
 * Lays a table out once, when a TablePages is built, and then paints any one of its pages on
 * request. The constructor settles the fonts, the column widths, the row heights and the first row
 * of each page, in that order, as each step needs the one before. paint just adds up the stored
 * heights, so a page does not depend on others having been painted.
 */
#include "printed_report/table_pages.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int cellFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

TablePages::TablePages(const PaintedTable &table, const QFont &font, QPaintDevice &device,
                       QSizeF page)
    : table_(table)
    , font_(font)
    , bold_(font)
    , titleFont_(font)
    , device_(device)
    , page_(page) {
    if (table.pointSize > 0) {
        font_.setPointSizeF(table.pointSize);
        bold_.setPointSizeF(table.pointSize);
    }
    bold_.setBold(true);
    titleFont_.setBold(true);
    titleFont_.setPointSizeF(12);
    const QFontMetricsF metrics(font_, &device);
    const QFontMetricsF boldMetrics(bold_, &device);
    lineHeight_ = metrics.height();
    padding_ = metrics.averageCharWidth() * 0.6;
    titleHeight_ = QFontMetricsF(titleFont_, &device).height() * 2;
    qreal needed = 0;
    for (qsizetype column = 0; column < table.header.size(); ++column) {
        const QString &name = table.header[column];
        // Half the name, rounded up, is enough, as a header may wrap: 5 characters count as 3.
        // Cells are measured in bold, the wider case, since any of them may be drawn so.
        qreal widest = boldMetrics.horizontalAdvance(name.left((name.size() + 1) / 2));
        if (column != table.flexible) {
            for (const QStringList &row : table.rows)
                widest = std::max(widest, boldMetrics.horizontalAdvance(row.value(column)));
        }
        // One padding more than rowHeight takes off, so a text that just fits is not wrapped by
        // rounding.
        widths_ << widest + 3 * padding_;
        if (column != table.flexible)
            needed += widths_.last();
    }
    // The flexible column gets what the others leave, a fifth of the page at least; the page's
    // width shared out in proportion otherwise.
    const qreal rest = page.width() - needed;
    if (table.flexible >= 0 && rest >= page.width() / 5) {
        widths_[table.flexible] = rest;
    } else {
        // On a page 1,000 wide where the others need 900, only 100 is left, under the fifth: this
        // column gets 200, needed becomes 1,100, and every width is scaled by 1000 / 1100.
        if (table.flexible >= 0) {
            widths_[table.flexible] = page.width() / 5;
            needed += widths_[table.flexible];
        }
        for (qreal &width : widths_)
            width = needed > 0 ? width * page.width() / needed : 0;
    }
    // Heights depend on wrapping, so the widths must be final by now.
    headerHeight_ = rowHeight(table.header, true);
    qreal room = page.height() - titleHeight_ - headerHeight_;
    pageStarts_ << 0;
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        heights_ << rowHeight(table.rows[row], false);
        // A page's first row stays even if it is too tall, so no page is left without a row. A
        // table with no rows still has one page, with title and header.
        if (heights_.last() > room && row > pageStarts_.last()) {
            pageStarts_ << row;
            room = page.height() - headerHeight_;
        }
        room -= heights_.last();
    }
}

qreal TablePages::rowHeight(const QStringList &cells, bool header) const {
    const QFontMetricsF metrics(header ? bold_ : font_, &device_);
    qreal height = lineHeight_;
    for (qsizetype column = 0; column < widths_.size(); ++column) {
        const qreal room = widths_[column] - 2 * padding_;
        // Only a text wider than its cell is measured wrapped: most rows are one line.
        if (metrics.horizontalAdvance(cells.value(column)) > room)
            height = std::max(
                height,
                metrics.boundingRect(QRectF(0, 0, room, 1e6), cellFlags, cells.value(column))
                    .height());
    }
    return height + lineHeight_ * 0.5;
}

void TablePages::paintRow(QPainter &painter, qsizetype row, qreal top) const {
    // Row -1 stands for the header.
    const bool header = row < 0;
    const QStringList &cells = header ? table_.header : table_.rows[row];
    const qreal height = header ? headerHeight_ : heights_[row];
    qreal left = 0;
    for (qsizetype column = 0; column < widths_.size(); ++column) {
        const QRectF cell(left, top, widths_[column], height);
        if (header)
            painter.fillRect(cell, QColor(0xe8, 0xe8, 0xe8));
        painter.drawRect(cell);
        const bool bold = header || (table_.bold && table_.bold(cells.value(column)));
        painter.setFont(bold ? bold_ : font_);
        // The same flags as in rowHeight, so that text wraps as it was measured.
        painter.drawText(cell.adjusted(padding_, 0, -padding_, 0),
                         header ? (cellFlags & ~Qt::AlignLeft) | Qt::AlignHCenter : cellFlags,
                         cells.value(column));
        left += widths_[column];
    }
}

void TablePages::paint(QPainter &painter, int page) const {
    qreal top = 0;
    painter.save();
    // Width 0 draws a line one pixel wide at any resolution.
    painter.setPen(QPen(Qt::black, 0));
    if (page == 0) {
        painter.setFont(titleFont_);
        painter.drawText(QRectF(0, 0, page_.width(), titleHeight_),
                         Qt::AlignLeft | Qt::AlignVCenter, table_.title);
        top = titleHeight_;
    }
    paintRow(painter, -1, top);
    top += headerHeight_;
    const qsizetype last =
        page + 1 < pageStarts_.size() ? pageStarts_[page + 1] : table_.rows.size();
    for (qsizetype row = pageStarts_[page]; row < last; ++row) {
        paintRow(painter, row, top);
        top += heights_[row];
    }
    painter.restore();
}
