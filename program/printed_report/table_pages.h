#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPaintDevice;
class QPainter;

// A table that a report paints on pages of its own rather than lays out as a document: its rows
// are never cut by a page's end, and 10,000 of them cost no more than their text.
struct PaintedTable {
    QString title;
    QStringList header;
    QList<QStringList> rows;
    // Each column is as wide as its widest text (its header may take two lines); the flexible
    // one, where there is one, takes the rest of the page's width and wraps its texts; without
    // one, the page's width is shared out in proportion.
    qsizetype flexible = -1;
    // The text's size, 0 for the document's.
    qreal pointSize = 0;
    // Whether a cell of this text is in bold (header cells always are).
    std::function<bool(const QString &cell)> bold;
};

// A painted table a page at a time: its title above the first page's rows, its header on every
// page, a grid whose rows are as tall as their wrapped text.
class TablePages {
public:
    // page: the size of a page's room for the table, in device's pixels.
    TablePages(const PaintedTable &table, const QFont &font, QPaintDevice &device, QSizeF page);

    int pageCount() const { return int(pageStarts_.size()); }
    // Paints page (from 0) at the painter's origin.
    void paint(QPainter &painter, int page) const;

private:
    qreal rowHeight(const QStringList &cells, bool header) const;
    void paintRow(QPainter &painter, qsizetype row, qreal top) const;

    const PaintedTable &table_;
    QFont font_;
    QFont bold_;
    QFont titleFont_;
    QPaintDevice &device_;
    QSizeF page_;
    QList<qreal> widths_;
    QList<qreal> heights_;
    qreal headerHeight_ = 0;
    qreal lineHeight_ = 0;
    qreal titleHeight_ = 0;
    qreal padding_ = 0;
    // The first row of each page.
    QList<qsizetype> pageStarts_;
};
