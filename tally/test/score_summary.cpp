/*
 * Computes a test's summary from its bands alone: one pass for sheets and sum, a second for the
 * squared distances from the mean, then a search by place for the median and the extremes.
 */
#include "test/score_summary.h"

#include <cmath>

std::optional<ScoreSummary> SummaryOf(const QList<ScoreBand> &bands) {
    ScoreSummary summary;
    summary.fullMarks = bands.isEmpty() ? 0 : bands.first().score;
    double sum = 0;
    for (const ScoreBand &band : bands) {
        summary.sheets += band.sheets;
        sum += double(band.score) * band.sheets;
    }
    // Also catches an empty band list, so the divisions and bands.first() below have something to
    // work on.
    if (summary.sheets == 0)
        return std::nullopt;
    summary.mean = sum / summary.sheets;
    double squares = 0;
    for (const ScoreBand &band : bands)
        squares += band.sheets * (band.score - summary.mean) * (band.score - summary.mean);
    summary.deviation = std::sqrt(squares / summary.sheets);
    // The bands run from the highest score down: the k-th score from the bottom is the lowest
    // whose sheets at or below reach k.
    const auto scoreAt = [&bands](qint64 place) {
        for (auto band = bands.crbegin(); band != bands.crend(); ++band) {
            if (band->cumulative >= place)
                return band->score;
        }
        return bands.first().score;
    };
    // Covers odd and even: 5 sheets ask for places 3 and 3, 4 sheets for 2 and 3.
    summary.median = (scoreAt((summary.sheets + 1) / 2) + scoreAt(summary.sheets / 2 + 1)) / 2.0;
    // Empty scores at the bottom have a cumulative count of 0 and are passed over.
    summary.lowest = scoreAt(1);
    summary.highest = scoreAt(summary.sheets);
    return summary;
}

std::optional<double> MeasurementError(double deviation, double reliability) {
    // Above 1 the root would be of a negative number.
    if (reliability > 1)
        return std::nullopt;
    return deviation * std::sqrt(1 - reliability);
}
