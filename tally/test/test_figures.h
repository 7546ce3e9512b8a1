#pragma once

#include "test/answer_sheets.h"

#include <QList>
#include <QStringList>

#include <optional>

// The figures of a test keyed whole, from its rows, by the rules of sheet_rules.h: only the
// sheets that stand take part, 未作答 is a wrong answer, and an item without a key (an empty
// one in keys) counts for nothing.

struct ScoreFigures {
    qint64 sheets = 0;
    double mean = 0;
    // The population variance of the scores (the sum of squares divided by the sheets' number)
    // and its square root.
    double variance = 0;
    double deviation = 0;
};

// The figures of the sheets' scores.
ScoreFigures ScoreFiguresOf(const QList<SheetRow> &rows, const QStringList &keys);

// The point-biserial correlation of item being answered correctly with the score of the other
// items; nothing for an item without a key, or when either has no variance.
std::optional<double> ItemRestCorrelation(const QList<SheetRow> &rows, const QStringList &keys,
                                          int item);
// The same for any item, the scores of the sheets that stand worked out once: each item's then
// costs one pass over the sheets, so all of them grow with sheets × items. Also what the test's
// KR-20 would be without the item (删除该题后信度).
class ItemRestCorrelations {
public:
    ItemRestCorrelations(const QList<SheetRow> &rows, const QStringList &keys);
    std::optional<double> of(int item) const;
    // Kr20 over the keyed items but item: nothing for an item without a key (it is in no
    // score), when fewer than two keyed items remain, or their scores have no variance.
    std::optional<double> kr20Without(int item) const;

private:
    QList<SheetRow> standing_;
    QList<int> scores_;
    QStringList keys_;
    // Over the sheets that stand: the sum of the scores, of their squares, and Σ p q of the
    // keyed items.
    double scoreSum_ = 0;
    double scoreSquares_ = 0;
    double pq_ = 0;
};

// Kuder–Richardson 20 over the items with a key: k / (k − 1) × (1 − Σ p q / σ²), with σ² the
// scores' variance (see ScoreFigures); nothing for fewer than two keyed items or scores without
// variance.
std::optional<double> Kr20(const QList<SheetRow> &rows, const QStringList &keys);
