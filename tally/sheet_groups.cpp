/*
 * Computes item analysis figures straight from the rows of whole sheets. GroupSheets ranks the
 * sheets and names the two groups by sheet number, and SheetGroupCounts then looks those numbers
 * up again to count one item's answers. The correlation and the reliability need no groups and
 * work on every sheet that stands. Nothing is kept between calls.
 */
#include "sheet_groups.h"

#include "sheet_scores.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

QList<SheetRow> standing(const QList<SheetRow> &rows) {
    QList<SheetRow> kept;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(kept),
                 [](const SheetRow &row) { return !row.takenBack; });
    return kept;
}

bool correct(const SheetRow &row, const QStringList &keys, int item) {
    // A row shorter than the test reads as blank from there on.
    const QChar answer = (item < row.answers.size() ? row.answers[item] : QChar(u' '));
    // The key may hold several letters, one of which is enough. keys.value() comes first because
    // it gives an empty string past the end, where keys[item] must not be reached.
    return answer != u' ' && !keys.value(item).isEmpty() && keys[item].contains(answer);
}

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
    // Both are n² times the variance, a factor that cancels in the quotient. For marks 1, 1, 1, 0,
    // 0 against rests 2, 1, 1, 1, 0: vx = 6, vy = 10, and 5 / √60 = 0.645.
    const double vx = n * sxx - sx * sx;
    const double vy = n * syy - sy * sy;
    if (n == 0 || vx <= 0 || vy <= 0)
        return std::nullopt;
    return (n * sxy - sx * sy) / std::sqrt(vx * vy);
}

} // namespace

SheetGroups GroupSheets(const QList<SheetRow> &rows, const QStringList &keys) {
    QList<std::pair<int, qint64>> ranked;
    for (const SheetRow &row : standing(rows))
        ranked.append({SheetScore(row, keys), row.number});
    // Breaking ties by number makes the result independent of the order of rows, as std::sort does
    // not keep equal elements in order.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    const qint64 size = GroupSize(ranked.size());
    SheetGroups groups;
    for (qint64 i = 0; i < size; ++i) {
        groups.upper << ranked[i].second;
        // Walks up from the lowest rank, so prepending leaves the group in ranking order.
        groups.lower.prepend(ranked[ranked.size() - 1 - i].second);
    }
    return groups;
}

GroupCounts SheetGroupCounts(const QList<SheetRow> &rows, const SheetGroups &groups, int item) {
    QHash<qint64, QChar> answers;
    for (const SheetRow &row : rows)
        answers.insert(row.number, (item < row.answers.size() ? row.answers[item] : QChar(u' ')));
    const auto countsOf = [&answers](const QList<qint64> &numbers) {
        std::array<qint64, 4> counts{};
        for (const qint64 number : numbers) {
            const QChar answer = answers.value(number, u' ');
            // Blanks fall out here, which also keeps the index within 0 to 3.
            if (answer >= u'A' && answer <= u'D')
                ++counts[size_t(answer.unicode() - u'A')];
        }
        return counts;
    };
    return {countsOf(groups.upper), countsOf(groups.lower), groups.upper.size(),
            groups.lower.size(), true};
}

std::optional<double> ItemRestCorrelation(const QList<SheetRow> &rows, const QStringList &keys,
                                          int item) {
    if (keys.value(item).isEmpty())
        return std::nullopt;
    QList<double> itemScores;
    QList<double> restScores;
    for (const SheetRow &row : standing(rows)) {
        const double mark = correct(row, keys, item) ? 1 : 0;
        itemScores << mark;
        // The item's own mark is taken out, or it would correlate with itself.
        restScores << SheetScore(row, keys) - mark;
    }
    return correlation(itemScores, restScores);
}

std::optional<double> Kr20(const QList<SheetRow> &rows, const QStringList &keys) {
    const QList<SheetRow> kept = standing(rows);
    // One keyed item would make k − 1 zero below.
    const qsizetype keyed = KeyedItems(keys);
    if (keyed < 2 || kept.isEmpty())
        return std::nullopt;
    const double n = double(kept.size());
    double sum = 0, squares = 0;
    for (const SheetRow &row : kept) {
        const double score = SheetScore(row, keys);
        sum += score;
        squares += score * score;
    }
    const double variance = squares / n - (sum / n) * (sum / n);
    // Rounding can leave a tiny remainder where the scores are all equal, hence no comparison with
    // 0.
    if (variance <= 1e-12)
        return std::nullopt;
    double pq = 0;
    for (int item = 0; item < keys.size(); ++item) {
        if (keys[item].isEmpty())
            continue;
        const double p =
            double(std::count_if(kept.cbegin(), kept.cend(),
                                 [&](const SheetRow &row) { return correct(row, keys, item); })) /
            n;
        // Scores 3, 2, 2, 1, 0 have variance 1.04; with p of 0.6, 0.4 and 0.6 the sum is 0.72,
        // giving 1.5 × (1 − 0.72 / 1.04) = 0.4615.
        pq += p * (1 - p);
    }
    return double(keyed) / double(keyed - 1) * (1 - pq / variance);
}
