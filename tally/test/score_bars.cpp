#include "test/score_bars.h"

#include <algorithm>

namespace {

// Scores up to this range get a bar each; a wider range is shown in bands of several scores.
constexpr int mostBars = 50;

} // namespace

QList<ScoreBar> ScoreBarsOf(const QList<ScoreBand> &bands) {
    const int fullMarks = bands.isEmpty() ? 0 : bands.first().score;
    const int width = fullMarks + 1 <= mostBars ? 1 : (fullMarks + mostBars) / mostBars;
    QList<ScoreBar> bars;
    for (int from = 0; from <= fullMarks; from += width)
        bars << ScoreBar{from, std::min(fullMarks, from + width - 1), 0};
    for (const ScoreBand &band : bands)
        bars[band.score / width].sheets += band.sheets;
    return bars;
}
