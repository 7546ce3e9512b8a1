#pragma once

#include "answer_sheets.h"
#include "group_analysis.h"

#include <QList>
#include <QStringList>

#include <optional>

// What the rows of a test keyed whole give beyond the item files' counts: Kelley's groups
// without any sorting by hand, each item's correlation with the rest of the test, and the
// test's reliability. Only the sheets not taken back take part; 未作答 is a wrong answer, and
// an item without a key (an empty one in keys) counts for nothing.

struct SheetGroups {
    // The sheets' numbers: the first 27 % (rounded half up) of the sheets ranked by score,
    // highest first, equal scores by number, and the last 27 %.
    QList<qint64> upper;
    QList<qint64> lower;
};

SheetGroups GroupSheets(const QList<SheetRow> &rows, const QStringList &keys);

// The counts of item's answers (from 0) in each group, with the groups' sizes.
GroupCounts SheetGroupCounts(const QList<SheetRow> &rows, const SheetGroups &groups, int item);

// The point-biserial correlation of item being answered correctly with the score of the other
// items; nothing for an item without a key, or when either has no variance.
std::optional<double> ItemRestCorrelation(const QList<SheetRow> &rows, const QStringList &keys,
                                          int item);

// Kuder–Richardson 20 over the items with a key: k / (k − 1) × (1 − Σ p q / σ²), with σ² the
// variance of the scores over the sheets (divided by their number); nothing for fewer than two
// keyed items or scores without variance.
std::optional<double> Kr20(const QList<SheetRow> &rows, const QStringList &keys);
