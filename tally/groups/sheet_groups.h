#pragma once

#include "analysis/group_analysis.h"
#include "test/answer_sheets.h"

#include <QList>
#include <QStringList>

#include <optional>

// Kelley's groups from the rows of a test keyed whole, without any sorting by hand: the sheets
// that stand, ranked by their scores (see sheet_rules.h).

struct SheetGroups {
    // The sheets' numbers: the first 27 % (rounded half up) of the sheets ranked by score,
    // highest first, equal scores by number, and the last 27 %.
    QList<qint64> upper;
    QList<qint64> lower;
};

SheetGroups GroupSheets(const QList<SheetRow> &rows, const QStringList &keys);

// The counts of item's answers (from 0) in each group, with the groups' sizes.
GroupCounts SheetGroupCounts(const QList<SheetRow> &rows, const SheetGroups &groups, int item);
