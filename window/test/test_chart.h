#pragma once

#include "test/score_bars.h"
#include "test/score_histogram.h"

#include <QList>
#include <QWidget>

#include <optional>

// The test's chart, one picture of two parts drawn with QPainter from the figures it is given:
// above, the distribution of the scores (a bar per score up to 50 points of range, else bands
// of several scores), the mean and one standard deviation either side marked; below, every
// keyed item as a point of its 正确率 (across) and 区分度 (up), numbered, with the thresholds of
// the flags drawn (正确率 25 %, 区分度 0.20 and 0).
class TestChartView : public QWidget {
    Q_OBJECT

public:
    // An item's point: nothing where the item has no such figure.
    struct ItemPoint {
        int item = 0;
        std::optional<double> correctShare;
        std::optional<double> discrimination;
    };

    explicit TestChartView(QWidget *parent = nullptr);

    void setScores(const QList<ScoreBand> &bands, double mean, double deviation);
    void setItems(const QList<ItemPoint> &items);
    // The bars drawn (see ScoreBarsOf).
    const QList<ScoreBar> &bars() const { return bars_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintDistribution(QPainter &painter, const QRect &area);
    void paintItems(QPainter &painter, const QRect &area);

    QList<ScoreBar> bars_;
    double mean_ = 0;
    double deviation_ = 0;
    int fullMarks_ = 0;
    QList<ItemPoint> items_;
};
