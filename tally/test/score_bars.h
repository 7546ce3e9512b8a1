#pragma once

#include "test/score_histogram.h"

#include <QList>

// The bars a chart of a test's scores draws: a bar per score up to 50 scores of range, else a
// bar per band of several scores, lowest first, each with its first and last score and its
// sheets. The window's chart and the printed report draw the same ones.
struct ScoreBar {
    int from = 0;
    int to = 0;
    qint64 sheets = 0;

    bool operator==(const ScoreBar &) const = default;
};

// bands: a distribution as ScoreHistogram::bands gives it.
QList<ScoreBar> ScoreBarsOf(const QList<ScoreBand> &bands);
