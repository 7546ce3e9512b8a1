#pragma once

#include <QList>

// How many sheets have each score from 0 to a test's full marks: what the ranks and the
// distribution of the scores are made of, in memory that grows with the marks, not the sheets.

// One score's line of the distribution: its sheets, those at or below it, and its percentile
// rank (the share of sheets below it plus half the share at it, in per cent).
struct ScoreBand {
    int score = 0;
    qint64 sheets = 0;
    qint64 cumulative = 0;
    double percentileRank = 0;

    bool operator==(const ScoreBand &) const = default;
};

class ScoreHistogram {
public:
    explicit ScoreHistogram(int fullMarks);

    // A sheet's score, from 0 to the full marks.
    void add(int score);
    qint64 sheets() const { return sheets_; }
    // The rank of a score among the sheets added: 1 and the number of higher scores; equal
    // scores share a rank and the next is skipped (1, 2, 2, 4).
    qint64 rankOf(int score) const;
    // A line per score, the highest first: every score from the full marks down to 0.
    QList<ScoreBand> bands() const;

private:
    QList<qint64> counts_;
    qint64 sheets_ = 0;
};
