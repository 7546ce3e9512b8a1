/*
 * Computes the statistics of a test from its standing sheets: mean and spread of the scores, each
 * item's correlation with the rest of the score, and the KR-20 reliability, for the whole test or
 * with one item left out. The free functions filter and score the sheets on each call.
 * ItemRestCorrelations does that once in its constructor and keeps the sheets, scores and sums, so
 * that asking for item after item does not score the sheets again. Figures that cannot be computed
 * come back as nullopt.
 */
#include "test/test_figures.h"

#include "test/sheet_rules.h"

#include <algorithm>
#include <cmath>

namespace {

// The Pearson correlation of two series of the same length from their sums; nothing when
// either has no variance.
std::optional<double> correlation(const QList<double> &x, const QList<double> &y) {
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (qsizetype i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        syy += y[i] * y[i];
        sxy += x[i] * y[i];
    }
    // Both are the variance times n squared, and the numerator below is scaled alike, so the
    // factor cancels. For x = 1, 1, 0 and y = 2, 1, 0 they are 2 and 6, the numerator is 3, and
    // the result is 3 / sqrt(12), about 0.87.
    const double vx = n * sxx - sx * sx;
    const double vy = n * syy - sy * sy;
    if (n == 0 || vx <= 0 || vy <= 0)
        return std::nullopt;
    return (n * sxy - sx * sy) / std::sqrt(vx * vy);
}

// The correlation of item with the rest over standing, whose scores are given.
std::optional<double> restCorrelation(const QList<SheetRow> &standing, const QList<int> &scores,
                                      const QStringList &keys, int item) {
    if (keys.value(item).isEmpty())
        return std::nullopt;
    QList<double> itemScores;
    QList<double> restScores;
    for (qsizetype n = 0; n < standing.size(); ++n) {
        // The item's own mark is taken off the score, or the item would be correlated partly with
        // itself. scores must be in the order of standing, as the same n indexes both.
        const double mark = AnsweredCorrectly(standing[n], keys, item) ? 1 : 0;
        itemScores << mark;
        restScores << scores[n] - mark;
    }
    return correlation(itemScores, restScores);
}

QList<int> scoresOf(const QList<SheetRow> &standing, const QStringList &keys) {
    QList<int> scores;
    for (const SheetRow &row : standing)
        scores << SheetScore(row, keys);
    return scores;
}

} // namespace

ScoreFigures ScoreFiguresOf(const QList<SheetRow> &rows, const QStringList &keys) {
    ScoreFigures figures;
    double sum = 0;
    double squares = 0;
    for (const SheetRow &row : StandingSheets(rows)) {
        const double score = SheetScore(row, keys);
        ++figures.sheets;
        sum += score;
        squares += score * score;
    }
    // Without a sheet the figures stay as constructed, and the divisions below are not reached.
    if (figures.sheets == 0)
        return figures;
    figures.mean = sum / double(figures.sheets);
    // The variance divides by n, not n - 1: scores 2, 1, 1, 0 give 6 / 4 - 1 = 0.5. Rounding can
    // push equal scores slightly below zero, which would make the square root NaN, hence the
    // maximum.
    figures.variance =
        std::max(0.0, squares / double(figures.sheets) - figures.mean * figures.mean);
    figures.deviation = std::sqrt(figures.variance);
    return figures;
}

std::optional<double> ItemRestCorrelation(const QList<SheetRow> &rows, const QStringList &keys,
                                          int item) {
    const QList<SheetRow> standing = StandingSheets(rows);
    return restCorrelation(standing, scoresOf(standing, keys), keys, item);
}

// scores_ is computed from standing_, so standing_ has to be declared before it: members are
// initialised in the order of declaration.
ItemRestCorrelations::ItemRestCorrelations(const QList<SheetRow> &rows, const QStringList &keys)
    : standing_(StandingSheets(rows))
    , scores_(scoresOf(standing_, keys))
    , keys_(keys) {
    for (const int score : scores_) {
        scoreSum_ += score;
        // Converted before multiplying, so that the square is not computed in int.
        scoreSquares_ += double(score) * score;
    }
    for (int item = 0; item < keys.size(); ++item) {
        if (keys[item].isEmpty() || standing_.isEmpty())
            continue;
        const double p = double(std::count_if(standing_.cbegin(), standing_.cend(),
                                              [&](const SheetRow &row) {
                                                  return AnsweredCorrectly(row, keys, item);
                                              })) /
                         double(standing_.size());
        // The variance of a mark that is 0 or 1: with 3 of 4 sheets right, 0.75 * 0.25 = 0.1875.
        // kr20Without later takes one item's share off this sum.
        pq_ += p * (1 - p);
    }
}

std::optional<double> ItemRestCorrelations::of(int item) const {
    return restCorrelation(standing_, scores_, keys_, item);
}

std::optional<double> ItemRestCorrelations::kr20Without(int item) const {
    // The keyed items that remain without this one. At least two are needed, as keyed - 1 is a
    // divisor below.
    const qsizetype keyed = KeyedItems(keys_) - 1;
    if (keys_.value(item).isEmpty() || keyed < 2 || standing_.isEmpty())
        return std::nullopt;
    // The rest's score is the score less the item's mark: its variance from the sums of the
    // scores, of their squares and of the scores of the sheets that answered the item right.
    const double n = double(standing_.size());
    double correct = 0;
    double scoreWhenCorrect = 0;
    for (qsizetype sheet = 0; sheet < standing_.size(); ++sheet) {
        if (AnsweredCorrectly(standing_[sheet], keys_, item)) {
            ++correct;
            scoreWhenCorrect += scores_[sheet];
        }
    }
    const double p = correct / n;
    const double restMean = scoreSum_ / n - p;
    // A mark is 0 or 1 and so its own square, which makes (score - mark) squared equal to score
    // squared - 2 * score * mark + mark. Scores 2 with the item right and 1 with it wrong give 5 -
    // 4 + 1 = 2, the same as the rest scores 1 and 1 squared and added.
    const double restSquares = (scoreSquares_ - 2 * scoreWhenCorrect + correct) / n;
    const double variance = restSquares - restMean * restMean;
    // Compared with a tiny bound instead of zero, since rounding may leave a trace of variance
    // where all rest scores are equal, and dividing by it would give a huge figure.
    if (variance <= 1e-12)
        return std::nullopt;
    const double pq = pq_ - p * (1 - p);
    return double(keyed) / double(keyed - 1) * (1 - pq / variance);
}

std::optional<double> Kr20(const QList<SheetRow> &rows, const QStringList &keys) {
    const QList<SheetRow> standing = StandingSheets(rows);
    const qsizetype keyed = KeyedItems(keys);
    if (keyed < 2 || standing.isEmpty())
        return std::nullopt;
    // ScoreFiguresOf filters the sheets once more, which changes nothing on a list that already
    // stands.
    const double variance = ScoreFiguresOf(standing, keys).variance;
    if (variance <= 1e-12)
        return std::nullopt;
    const double n = double(standing.size());
    double pq = 0;
    for (int item = 0; item < keys.size(); ++item) {
        if (keys[item].isEmpty())
            continue;
        const double p = double(std::count_if(standing.cbegin(), standing.cend(),
                                              [&](const SheetRow &row) {
                                                  return AnsweredCorrectly(row, keys, item);
                                              })) /
                         n;
        pq += p * (1 - p);
    }
    // Two items and two sheets, one all right and one all wrong: pq is 0.25 + 0.25, the variance
    // 1, and the result 2 / 1 * (1 - 0.5) = 1.
    return double(keyed) / double(keyed - 1) * (1 - pq / variance);
}
