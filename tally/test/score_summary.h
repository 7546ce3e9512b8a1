#pragma once

#include "test/score_histogram.h"

#include <QList>

#include <optional>

// The summary of a test's scores, from their distribution: the sheets, the full marks, the mean,
// the median (the middle score, or the mean of the two middle ones), the standard deviation
// (over the sheets, divided by their number, as every figure of a test is), the lowest and the
// highest score; and the standard error of measurement from a reliability.
struct ScoreSummary {
    qint64 sheets = 0;
    int fullMarks = 0;
    double mean = 0;
    double median = 0;
    double deviation = 0;
    int lowest = 0;
    int highest = 0;

    bool operator==(const ScoreSummary &) const = default;
};

// bands: a distribution as ScoreHistogram::bands gives it. Nothing without a sheet.
std::optional<ScoreSummary> SummaryOf(const QList<ScoreBand> &bands);

// SD·√(1 − reliability); nothing for a reliability above 1.
std::optional<double> MeasurementError(double deviation, double reliability);
