/*
 * Turns a report's content into a QTextDocument with its pictures, plus tables to be painted on
 * pages of their own. MakeReportDocument leads: it fits the document to the device, stores the
 * chart and the bars' shades as resources, inserts the first part as HTML, then starts the section
 * of options and inserts a block for each item. The helpers hand back HTML, an image, a font or a
 * table, and only startSection edits the document itself, through the cursor. The item table and
 * the class list stay out of the document and are returned with their place among its pages.
 */
#include "printed_report/report_document.h"

#include "startup_font.h"
#include "test/score_bars.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Names shared by two sides: MakeReportDocument stores the images under these, and the img tags
// ask for them by the same text, so a picture shows only if both use the same constant.
const QUrl histogramUrl(QStringLiteral("report:histogram"));
const QUrl upperBarUrl(QStringLiteral("report:upper"));
const QUrl lowerBarUrl(QStringLiteral("report:lower"));
const QUrl allBarUrl(QStringLiteral("report:all"));

// Names and hints are plain text: a "<" or "&" in one would otherwise be read as markup.
QString escaped(const QString &text) {
    return text.toHtmlEscaped();
}

// An HTML table: a header row repeated on every page it runs onto, then rows; columns where no
// row has a value are left out.
QString tableHtml(const QStringList &header, const QList<QStringList> &rows) {
    // Indices into header, used for the header row and the rows alike so that they stay aligned. A
    // row shorter than header counts as empty in its missing columns, as value() gives an empty
    // text past the end; with no rows at all, no column is shown.
    QList<qsizetype> shown;
    for (qsizetype column = 0; column < header.size(); ++column) {
        if (std::any_of(rows.begin(), rows.end(),
                        [column](const QStringList &row) { return !row.value(column).isEmpty(); }))
            shown << column;
    }
    QString html = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const qsizetype column : shown)
        html += QStringLiteral("<th>%1</th>").arg(escaped(header[column]));
    html += QStringLiteral("</tr></thead>");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const qsizetype column : shown)
            html += QStringLiteral("<td>%1</td>").arg(escaped(row.value(column)));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString headingHtml(const QString &title) {
    return QStringLiteral("<h2>%1</h2>").arg(escaped(title));
}

// A section's title, from a new page.
void startSection(QTextCursor &cursor, const QString &title, const QFont &font) {
    QTextBlockFormat block;
    block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    block.setBottomMargin(font.pointSizeF());
    QTextCharFormat heading;
    heading.setFontPointSize(12);
    heading.setFontWeight(QFont::Bold);
    cursor.insertBlock(block, heading);
    cursor.insertText(title);
    // A second, plain block, so that what is inserted next takes over neither the page break nor
    // the bold. MakeReportDocument relies on the cursor standing here, with the title in the block
    // just before.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

QString number(double value) {
    return QString::number(value, 'f', 2);
}

QString summaryHtml(const ReportContent &content) {
    if (!content.summary)
        return QStringLiteral("<p>还没有录入答卷。</p>");
    const ScoreSummary &summary = *content.summary;
    const QStringList header{
        QStringLiteral("人数"),   QStringLiteral("满分"),          QStringLiteral("平均分"),
        QStringLiteral("中位数"), QStringLiteral("标准差"),        QStringLiteral("最低分"),
        QStringLiteral("最高分"), QStringLiteral("信度（KR-20）"), QStringLiteral("测量标准误")};
    const QStringList row{QString::number(summary.sheets),
                          QString::number(summary.fullMarks),
                          number(summary.mean),
                          number(summary.median),
                          number(summary.deviation),
                          QString::number(summary.lowest),
                          QString::number(summary.highest),
                          content.reliability,
                          content.measurementError};
    // With a single row, an empty reliability or measurementError takes its whole column out of
    // the table.
    return tableHtml(header, {row});
}

// The distribution as the bars of ScoreBarsOf, labelled by their first scores where there is
// room, the mean a solid line and one SD either side dashed; black and greys.
QImage histogramImage(const ReportContent &content, QSize size, const QFont &font) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without a summary the image stays white, so the document's resource still exists.
    if (!content.summary)
        return image;
    const ScoreSummary &summary = *content.summary;
    const QList<ScoreBar> scoreBars = ScoreBarsOf(content.distribution);
    const int bars = int(scoreBars.size());
    // The scores one bar covers, both ends included: from 10 to 14 is 5. The first bar speaks for
    // all, and there must be one, here and for the division by bars below.
    const int band = scoreBars.first().to - scoreBars.first().from + 1;
    // Starts at 1 so that the bars' heights can be divided by it even when no bar has a sheet.
    qint64 most = 1;
    for (const ScoreBar &bar : scoreBars)
        most = std::max(most, bar.sheets);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font;
    // Sized in the image's own pixels, so the lettering grows with the chart: 850 pixels high
    // gives 850 / 22 = 38.
    small.setPixelSize(std::max(10, size.height() / 22));
    painter.setFont(small);
    const QFontMetricsF metrics(small);
    // Room left of the axis for the largest count. Above the plot one line stays free, and below
    // it two: the scores' labels, then the caption.
    const qreal left = metrics.horizontalAdvance(QString::number(most)) + metrics.height();
    const QRectF plot(left, metrics.height(), size.width() - left - metrics.height(),
                      size.height() - 3 * metrics.height());
    const qreal slot = plot.width() / bars;
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(QRectF(0, plot.top() - metrics.height() / 2, left - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(most));
    painter.drawText(QRectF(0, plot.bottom() - metrics.height() / 2, left - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    // Labels where there is room for them: every label's width apart.
    const int every = std::max(
        1,
        int(std::ceil(metrics.horizontalAdvance(QString::number(summary.fullMarks)) * 2 / slot)));
    // With a label 60 pixels wide and slots of 40, every is ceil(60 * 2 / 40) = 3, so bars 0, 3, 6
    // and so on get their score.
    for (int bar = 0; bar < bars; ++bar) {
        const qreal height = plot.height() * scoreBars[bar].sheets / most;
        const QRectF rect(plot.left() + bar * slot + slot * 0.1, plot.bottom() - height, slot * 0.8,
                          height);
        painter.fillRect(rect, QColor(0xa0, 0xa0, 0xa0));
        if (bar % every == 0)
            painter.drawText(QRectF(plot.left() + bar * slot - slot, plot.bottom() + 2, slot * 3,
                                    metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(scoreBars[bar].from));
    }
    // A score that begins a bar falls on that bar's middle, above its label, given bars that count
    // up from 0: with a band of 5, score 10 lies at 10 / 5 + 0.5 = 2.5 slots, the middle of the
    // third bar.
    const auto xOf = [&](double score) { return plot.left() + (score / band + 0.5) * slot; };
    QPen mean(Qt::black, std::max(2, size.width() / 600));
    painter.setPen(mean);
    painter.drawLine(QPointF(xOf(summary.mean), plot.top()),
                     QPointF(xOf(summary.mean), plot.bottom()));
    mean.setStyle(Qt::DashLine);
    painter.setPen(mean);
    for (const double at : {summary.mean - summary.deviation, summary.mean + summary.deviation})
        painter.drawLine(QPointF(xOf(at), plot.top()), QPointF(xOf(at), plot.bottom()));
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(plot.left(), plot.bottom() + metrics.height() + 2, plot.width(), metrics.height()),
        Qt::AlignHCenter,
        QStringLiteral("得分（实线：平均分 %1；虚线：平均分 ± 标准差 %2）")
            .arg(number(summary.mean), number(summary.deviation)));
    return image;
}

// width: the page's, in the units of an image's size (see imageUnit).
QString distributionHtml(const ReportContent &content, qreal width) {
    // These are sizes on the page, not the image's pixels. A page 2,000 wide at 300 dpi arrives as
    // 2000 * 96 / 300 = 640, so the chart takes 640 by 256. The 0.4 must match the image's own
    // shape in MakeReportDocument, or the chart is stretched.
    QString html = QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                       .arg(histogramUrl.toString())
                       .arg(int(width))
                       .arg(int(width * 0.4));
    QList<QStringList> rows;
    for (const ScoreBand &band : content.distribution)
        rows << QStringList{QString::number(band.score), QString::number(band.sheets),
                            QString::number(band.cumulative),
                            QString::number(band.percentileRank, 'f', 2)};
    return html + tableHtml({QStringLiteral("分数"), QStringLiteral("人数"),
                             QStringLiteral("累计人数"), QStringLiteral("百分等级")},
                            rows);
}

// The item table: the key's counts in bold with a tick, the hints after a mark, both read in
// black and white; columns that no item has a value in left out.
PaintedTable itemsTable(const ReportContent &content) {
    const QStringList header = ItemTableHeader();
    QList<QStringList> rows;
    for (const ReportItem &item : content.items) {
        // The cells must follow ItemTableHeader column by column, and be no fewer: below they are
        // read with row[column], which has no fallback for a short row.
        QStringList row{item.name, item.key};
        for (int option = 0; option < 4; ++option)
            row << (item.keyed[option] ? item.counts[option] + QStringLiteral(" ✓")
                                       : item.counts[option]);
        // The mark is added only to hints that exist; on its own it would keep the column shown
        // when no item has a hint.
        row << item.unanswered << item.difficulty << item.discrimination << item.itemRest
            << item.reliabilityWithout
            << (item.flags.isEmpty() ? QString() : QStringLiteral("※ ") + item.flags);
        rows << row;
    }
    PaintedTable table;
    table.title = QStringLiteral("题目分析");
    table.pointSize = 8;
    QList<qsizetype> shown;
    for (qsizetype column = 0; column < header.size(); ++column) {
        if (std::any_of(rows.begin(), rows.end(),
                        [column](const QStringList &row) { return !row[column].isEmpty(); }))
            shown << column;
    }
    // shown holds places in the full header, while table.flexible counts in the reduced one: if 2
    // of 12 columns are left out, the hints move from index 11 to 9.
    for (const qsizetype column : shown)
        table.header << header[column];
    // The hints wrap in what the figures leave.
    if (shown.contains(header.size() - 1))
        table.flexible = table.header.size() - 1;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const qsizetype column : shown)
            cells << row[column];
        table.rows << cells;
    }
    // Recognises the key's counts by the ending added above, so the two texts must change
    // together.
    table.bold = [](const QString &cell) { return cell.endsWith(QStringLiteral(" ✓")); };
    return table;
}

// A bar of share of full, as an image stretched to its length.
QString barHtml(const QUrl &bar, double share, qreal full, qreal height) {
    // Rounded to whole units, and a share outside 0 to 1 is held at the nearer end. With full at
    // 60, a share of 0.005 gives 0.3, rounded to 0, and so no image at all.
    const int length = int(std::lround(full * std::clamp(share, 0.0, 1.0)));
    return length > 0 ? QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                            .arg(bar.toString())
                            .arg(length)
                            .arg(int(height))
                      : QString();
}

// One item's block: its options' answers, and in the upper and lower groups where it has them.
// width and barHeight in the units of an image's size.
QString itemBlockHtml(const ReportItem &item, qreal width, qreal barHeight) {
    // An item without groups gets two columns instead of four. The title's colspan, the heads, the
    // widths and the bars' full length all follow from this.
    const bool groups = item.groups.has_value();
    const int columns = groups ? 4 : 2;
    QString title = QStringLiteral("<b>%1</b>").arg(escaped(item.name));
    if (!item.key.isEmpty())
        title += QStringLiteral(" · 正确答案 %1").arg(escaped(item.key));
    if (!item.difficulty.isEmpty())
        title += QStringLiteral(" · 正确率 %1").arg(escaped(item.difficulty));
    if (!item.discrimination.isEmpty())
        title += QStringLiteral(" · 区分度 %1").arg(escaped(item.discrimination));
    if (!item.flags.isEmpty())
        title += QStringLiteral(" · <b>※</b> %1").arg(escaped(item.flags));
    // title goes in last, so a percent sign with a digit in an item's name is not taken for a
    // place to fill.
    QString html = QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" "
                                  "cellpadding=\"2\"><tr><td colspan=\"%1\">%2</td></tr>")
                       .arg(columns)
                       .arg(title);
    QStringList heads{QStringLiteral("选项"), QStringLiteral("全部（人数）")};
    if (groups)
        heads << QStringLiteral("高分组（%1 人）").arg(item.groups->upper)
              << QStringLiteral("低分组（%1 人）").arg(item.groups->lower);
    // The columns add up to the full width: 10% and three times 30%, or 10% and 90%.
    const QString share = groups ? QStringLiteral("30%") : QStringLiteral("90%");
    html += QStringLiteral("<tr>");
    for (int column = 0; column < columns; ++column)
        html += QStringLiteral("<td width=\"%1\"><b>%2</b></td>")
                    .arg(column == 0 ? QStringLiteral("10%") : share, escaped(heads[column]));
    html += QStringLiteral("</tr>");
    // A full bar is shorter than its column, which leaves room for the figures beside it: 22% of
    // the width within 30%, or 60% within 90%.
    const qreal full = width * (groups ? 0.22 : 0.6);
    const auto groupCell = [&](qint64 count, qint64 people, const QUrl &bar) {
        // An empty group counts as a share of 0 and shows no bar. For 5 of 10 people and a width
        // of 700, the bar is 700 * 0.22 * 0.5 = 77 units.
        const double part = people > 0 ? double(count) / people : 0;
        return QStringLiteral("<td>%1 %2/%3</td>")
            .arg(barHtml(bar, part, full, barHeight))
            .arg(count)
            .arg(people);
    };
    // Four options throughout: keyed, counts, shares and both groups' counts are read at 0 to 3
    // for every item.
    const char *letters[] = {"A", "B", "C", "D"};
    for (int option = 0; option < 4; ++option) {
        const QString letter = QString::fromLatin1(letters[option]);
        // shares holds texts; one that is empty or not a number converts to 0 and draws no bar,
        // while the count beside it is still written.
        html += QStringLiteral("<tr><td>%1</td><td>%2 %3</td>")
                    .arg(item.keyed[option] ? QStringLiteral("<b>%1 ✓</b>").arg(letter) : letter,
                         barHtml(allBarUrl, item.shares[option].toDouble(), full, barHeight),
                         escaped(item.counts[option]));
        if (groups)
            html += groupCell(item.groups->upperCounts[option], item.groups->upper, upperBarUrl) +
                    groupCell(item.groups->lowerCounts[option], item.groups->lower, lowerBarUrl);
        html += QStringLiteral("</tr>");
    }
    // The empty paragraph sets one item's table apart from the next.
    return html + QStringLiteral("</table><p></p>");
}

// One pixel is enough, since the img tag's width and height stretch it to the bar.
QImage shade(QColor colour) {
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QFont reportFont() {
    QFont font = QGuiApplication::font();
    // Without a preferred Chinese font the application's own family stays.
    if (const std::optional<ChineseFont> chinese = PreferredChineseFont())
        font.setFamily(chinese->family);
    font.setPointSizeF(9);
    return font;
}

} // namespace

void UseReportPage(QPagedPaintDevice &device) {
    // Leaves 210 - 30 = 180 mm across, the 180 in the chart's width below. It has to come before
    // MakeReportDocument, which reads the device's width and height as the area inside these
    // margins.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

ReportDocument MakeReportDocument(const ReportContent &content, QPagedPaintDevice &device) {
    ReportDocument report;
    report.document = std::make_unique<QTextDocument>();
    QTextDocument &document = *report.document;
    // Makes the layout measure in the device's resolution. The layout keeps the pointer, so device
    // must outlive the work with the document.
    document.documentLayout()->setPaintDevice(&device);
    const QFont font = reportFont();
    document.setDefaultFont(font);
    const QFontMetricsF metrics(font, &device);
    report.footerHeight = metrics.height() * 2.5;
    const qreal width = device.width();
    // The pages end above the footer's strip, where PaintReport writes the page number.
    document.setPageSize(QSizeF(width, device.height() - report.footerHeight));
    // An image's size in the document is in pixels of the default 96 dpi, which the layout
    // scales to the device's.
    const qreal imageUnit = 96.0 / device.logicalDpiY();
    // The device's page already has its margins; the document's own would add to them.
    document.setDocumentMargin(0);
    // Applies only to HTML inserted after it is set, so it must come before the insertions below.
    document.setDefaultStyleSheet(QStringLiteral(
        "h1 { font-size: 16pt; } h2 { font-size: 12pt; } th { background-color: #e8e8e8; }"));
    // The chart at 300 dpi at most, whatever the device's: a printer's 1,200 would take 100 MB.
    const int chartWidth = int(std::min(width, 180 / 25.4 * 300));
    // At most 2,125 by 850 pixels of four bytes each, about 7 MB.
    document.addResource(QTextDocument::ImageResource, histogramUrl,
                         histogramImage(content, QSize(chartWidth, int(chartWidth * 0.4)), font));
    // The greys are far enough apart to tell in black and white, and match the section's title:
    // the upper group dark, the lower group light.
    document.addResource(QTextDocument::ImageResource, allBarUrl, shade(QColor(0x90, 0x90, 0x90)));
    document.addResource(QTextDocument::ImageResource, upperBarUrl,
                         shade(QColor(0x30, 0x30, 0x30)));
    document.addResource(QTextDocument::ImageResource, lowerBarUrl,
                         shade(QColor(0xb0, 0xb0, 0xb0)));

    QTextCursor cursor(&document);
    QString html =
        QStringLiteral("<h1>%1</h1><p>%2</p>").arg(escaped(content.title), escaped(content.header));
    if (content.test) {
        html += headingHtml(QStringLiteral("概要")) + summaryHtml(content);
        html +=
            headingHtml(QStringLiteral("分数分布")) + distributionHtml(content, width * imageUnit);
    } else {
        html += QStringLiteral("<p>%1</p>").arg(escaped(content.needsSheets));
    }
    cursor.insertHtml(html);
    // The item table's pages come before the distractors', which start a page.
    startSection(cursor,
                 content.test
                     ? QStringLiteral("干扰项分析（深色：高分组，浅色：低分组，✓ 为正确答案）")
                     : QStringLiteral("各题选项（✓ 为正确答案）"),
                 font);
    const qreal barHeight = metrics.height() * 0.7 * imageUnit;
    // The blocks in one insertion, which costs far less than a cell at a time; then each
    // block's table is found among the frames that begin after the section's start.
    const int blocksStart = cursor.position();
    // The table goes before the page that the section's title starts. The position is read now and
    // stays right because everything inserted later comes after it.
    report.tables << ReportDocument::Placed{itemsTable(content),
                                            cursor.block().previous().position()};
    QString blocks;
    for (const ReportItem &item : content.items)
        blocks += itemBlockHtml(item, width * imageUnit, barHeight);
    cursor.insertHtml(blocks);
    // The tables of the first part are child frames too, but begin before blocksStart, so they may
    // still run across pages. The frames belong to the document and are valid only as long as it
    // is.
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (frame->firstPosition() > blocksStart)
            report.keptWhole << frame;
    }
    // The class list, a line per sheet, after the document's pages: laid out as a document,
    // 10,000 lines would cost more than all the rest.
    if (content.test) {
        // Added last, because tables are placed in order: -1 first brings out all the document's
        // remaining pages, and a table listed after it would land behind them.
        PaintedTable list;
        list.title = QStringLiteral("名单与得分");
        list.header = content.studentsHeader;
        list.rows = content.students;
        list.bold = [](const QString &cell) { return cell == QStringLiteral("缺考"); };
        report.tables << ReportDocument::Placed{list, -1};
    }
    return report;
}
