/*
 * Paints a test's score distribution in the upper half of the widget and its items as points in
 * the lower half. The setters store the figures and ask for a repaint, in either order and as
 * often as needed; the painting only reads what they stored. Both halves lay out their plot in the
 * same way, with margins measured in text lines, so the picture follows the font. Both also leave
 * the painter with the plain text pen, which the next drawing step relies on.
 */
#include "test/test_chart.h"

#include <QPainter>
#include <tuple>
#include <utility>

#include <algorithm>
#include <cmath>

TestChartView::TestChartView(QWidget *parent)
    : QWidget(parent) {
    // The smallest height still gives each half 260 pixels.
    setMinimumSize(560, 520);
    setAccessibleName(QStringLiteral("试卷图表"));
}

void TestChartView::setScores(const QList<ScoreBand> &bands, double mean, double deviation) {
    mean_ = mean;
    deviation_ = deviation;
    // Takes the first band's score as the full marks, so the bands must come highest score first.
    // paintDistribution drops any mean or deviation line beyond this value.
    fullMarks_ = bands.isEmpty() ? 0 : bands.first().score;
    bars_ = ScoreBarsOf(bands);
    update();
}

void TestChartView::setItems(const QList<ItemPoint> &items) {
    items_ = items;
    update();
}

void TestChartView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    // The lower half takes what is left, so an odd height loses no pixel: 521 gives 260 and 261.
    const int half = height() / 2;
    paintDistribution(painter, QRect(0, 0, width(), half));
    paintItems(painter, QRect(0, half, width(), height() - half));
}

void TestChartView::paintDistribution(QPainter &painter, const QRect &area) {
    const int line = fontMetrics().height();
    painter.drawText(area.adjusted(0, line / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("分数分布（平均 %1，标准差 %2）")
                         .arg(mean_, 0, 'f', 2)
                         .arg(deviation_, 0, 'f', 2));
    // The left margin holds the axis numbers, the top one the title, the bottom one the scores and
    // the legend. With a line of 16 pixels they are 48, 40 and 48, and 16 on the right.
    const QRect plot = area.adjusted(line * 3, line * 2 + line / 2, -line, -line * 3);
    // The title is already drawn by now. Past this point there is at least one bar, which the
    // division for slot and the calls to first() need.
    if (bars_.isEmpty() || plot.width() <= 0)
        return;
    // Starting at 1 keeps the division below valid when no bar has a sheet.
    qint64 highest = 1;
    for (const ScoreBar &bar : bars_)
        highest = std::max(highest, bar.sheets);
    // Kept as a fraction: 480 pixels over 34 bars are 14.1 each, and rounding that would leave a
    // gap at the right end.
    const double slot = double(plot.width()) / double(bars_.size());
    const QColor fill = palette().highlight().color();
    for (qsizetype n = 0; n < bars_.size(); ++n) {
        // The fullest bar reaches the top of the plot; with 12 sheets there, a bar of 3 gets a
        // quarter of the height.
        const int barHeight = int(double(bars_[n].sheets) / double(highest) * plot.height());
        const QRectF bar(plot.left() + n * slot + slot * 0.1, plot.bottom() - barHeight, slot * 0.8,
                         barHeight);
        painter.fillRect(bar, fill);
        painter.drawRect(bar);
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRect(0, plot.top() - line / 2, line * 3 - 4, line),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(highest));
    painter.drawText(QRect(0, plot.bottom() - line / 2, line * 3 - 4, line),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    // The scores along the axis, each under its bar's left edge: both ends and a few between,
    // as many as fit, each given the room between two labels.
    const int labels = std::min<int>(int(bars_.size()), 10);
    const double room = double(plot.width()) / labels;
    for (int n = 0; n < labels; ++n) {
        // Spreads the labels evenly from the first bar to the last: 34 bars with 10 labels give
        // bars 0, 3, 7 and so on to 33. A single label is set apart because labels - 1 would be
        // zero.
        const qsizetype at = labels == 1 ? 0 : n * (bars_.size() - 1) / (labels - 1);
        // The text is centred on the middle of the bar's slot and shows the lowest score the bar
        // holds.
        painter.drawText(
            QRectF(plot.left() + at * slot + slot / 2 - room / 2, plot.bottom() + 2, room, line),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(bars_[at].from));
    }
    // The mean (solid) and one standard deviation either side (dashed), where the scores are.
    const auto xOf = [&](double score) {
        // Takes the first bar's width in scores for all bars, and the first bar to start at 0. In
        // bands of three, score 3 lies at 3 / 3 + 0.5 = 1.5 slots, the middle of the second bar;
        // with one score per bar, 7 lies at 7.5.
        const int width = bars_.first().to - bars_.first().from + 1;
        return plot.left() + (score / width + 0.5) * slot;
    };
    const QColor marks = palette().text().color();
    for (const double score : {mean_ - deviation_, mean_, mean_ + deviation_}) {
        // With a mean of 90, a deviation of 15 and 100 full marks, the line at 105 is left out and
        // those at 75 and 90 are drawn.
        if (score < 0 || score > fullMarks_)
            continue;
        // The exact comparison works because the middle value is mean_ itself. With a deviation of
        // 0 all three lines fall together, solid.
        painter.setPen(QPen(marks, 2, score == mean_ ? Qt::SolidLine : Qt::DashLine));
        painter.drawLine(QPointF(xOf(score), plot.top()), QPointF(xOf(score), plot.bottom()));
    }
    painter.setPen(marks);
    painter.drawText(QRect(plot.left(), area.bottom() - line, plot.width(), line), Qt::AlignHCenter,
                     QStringLiteral("实线：平均分；虚线：平均分 ± 1 个标准差"));
}

void TestChartView::paintItems(QPainter &painter, const QRect &area) {
    const int line = fontMetrics().height();
    painter.drawText(area.adjusted(0, line / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("各题的正确率（横）与区分度（纵）"));
    const QRect plot = area.adjusted(line * 3, line * 2 + line / 2, -line, -line * 3);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    // 区分度 from −0.5 to 1, 正确率 from 0 to 1.
    const auto at = [&plot](double share, double discrimination) {
        // The vertical range is 1.5 wide and starts at -0.5, so 0.2 lies (0.2 + 0.5) / 1.5, about
        // 47 %, of the way up.
        return QPointF(plot.left() + share * plot.width(),
                       plot.bottom() - (discrimination + 0.5) / 1.5 * plot.height());
    };
    painter.drawRect(plot);
    // The flags' thresholds.
    painter.setPen(QPen(palette().text().color(), 1, Qt::DashLine));
    painter.drawLine(at(0.25, -0.5), at(0.25, 1));
    painter.drawLine(at(0, 0.2), at(1, 0.2));
    painter.drawLine(at(0, 0), at(1, 0));
    // Back to a solid pen, for the texts and the outlines of the points.
    painter.setPen(palette().text().color());
    // Only the height from at() is used here; the labels end 4 pixels left of the plot.
    for (const auto &[text, share, discrimination] :
         {std::tuple{QStringLiteral("0.20"), 0.0, 0.2}, std::tuple{QStringLiteral("0"), 0.0, 0.0},
          std::tuple{QStringLiteral("1"), 0.0, 1.0}, std::tuple{QStringLiteral("-0.5"), 0.0, -0.5}})
        painter.drawText(QRectF(0, at(share, discrimination).y() - line / 2.0, line * 3 - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    for (const auto &[text, share] :
         {std::pair{QStringLiteral("0"), 0.0}, std::pair{QStringLiteral("25%"), 0.25},
          std::pair{QStringLiteral("100%"), 1.0}})
        painter.drawText(QRectF(at(share, -0.5).x() - line * 2, plot.bottom() + 2, line * 4, line),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    // Past this many items the numbers would cover each other: only the flagged ones are named.
    constexpr qsizetype namedItems = 40;
    // 40 items are still all numbered; from 41 on only those past a threshold are, and the legend
    // says which applies.
    const bool nameAll = items_.size() <= namedItems;
    painter.drawText(
        QRect(plot.left(), area.bottom() - line, plot.width(), line), Qt::AlignHCenter,
        nameAll ? QStringLiteral("虚线：正确率 25%（随机猜测）、区分度 0.20 与 0；点旁为题号")
                : QStringLiteral("虚线：正确率 25%、区分度 0.20 与 0；只标出虚线外的题号"));
    const QColor point = palette().highlight().color();
    for (const ItemPoint &item : items_) {
        // Tests whether the figures are there, not their value: a share of 0 still gets its point.
        if (!item.correctShare || !item.discrimination)
            continue;
        // Keeps the point inside the plot: -0.7 is drawn on the bottom edge. The test for the
        // number below uses the figure as given.
        const double discrimination = std::clamp(*item.discrimination, -0.5, 1.0);
        const QPointF centre = at(std::clamp(*item.correctShare, 0.0, 1.0), discrimination);
        painter.setBrush(point);
        painter.drawEllipse(centre, 4, 4);
        // item counts from 0, the number shown from 1.
        if (nameAll || *item.correctShare < 0.25 || *item.discrimination < 0.2)
            painter.drawText(centre + QPointF(6, -2), QString::number(item.item + 1));
    }
    painter.setBrush(Qt::NoBrush);
}
