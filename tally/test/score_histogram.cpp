/*
 * Counts sheets in a list indexed by score and sums it into ranks and bands.
 */
#include "test/score_histogram.h"

// One place more than the full marks, for score 0; add and rankOf need a score within these
// places.
ScoreHistogram::ScoreHistogram(int fullMarks)
    : counts_(fullMarks + 1, 0) {}

void ScoreHistogram::add(int score) {
    ++counts_[score];
    ++sheets_;
}

qint64 ScoreHistogram::rankOf(int score) const {
    qint64 higher = 0;
    for (qsizetype above = score + 1; above < counts_.size(); ++above)
        higher += counts_[above];
    return higher + 1;
}

QList<ScoreBand> ScoreHistogram::bands() const {
    QList<ScoreBand> bands;
    // Loses each band's sheets on the way down: counts 2, 0, 2, 1 for scores 0 to 3 give 5, 4, 2,
    // 2.
    qint64 atOrBelow = sheets_;
    for (qsizetype score = counts_.size() - 1; score >= 0; --score) {
        const qint64 at = counts_[score];
        const qint64 below = atOrBelow - at;
        const double rank = sheets_ == 0 ? 0 : (double(below) + double(at) / 2) * 100 / sheets_;
        bands << ScoreBand{int(score), at, atOrBelow, rank};
        atOrBelow = below;
    }
    return bands;
}
