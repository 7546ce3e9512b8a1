#pragma once

#include "analysis/item_analysis.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// Kelley's upper and lower groups of an item: the answers of the sheets with the highest total
// scores and of those with the lowest, counted apart, and what they say of the item.

// The counts of A to D in each group, and each group's number of sheets where it was given
// (a sheet left blank is then a wrong answer).
struct GroupCounts {
    std::array<qint64, 4> upper{};
    std::array<qint64, 4> lower{};
    std::optional<qint64> upperSize;
    std::optional<qint64> lowerSize;
    // Every sheet of the groups is counted (groups taken from the sheets), so that the sizes,
    // not the answers, are how many sheets each group has.
    bool complete = false;

    bool operator==(const GroupCounts &) const = default;
};

// Each group needs this many sheets (answers, while they are being counted) before its share
// says anything.
inline constexpr qint64 MinimumGroupAnswers = 10;

struct GroupFigures {
    // The people each share is over: the size where one was given and the answers do not
    // pass it, otherwise the answers.
    qint64 upperPeople = 0;
    qint64 lowerPeople = 0;
    qint64 upperCorrect = 0;
    qint64 lowerCorrect = 0;
    // Whether both groups have MinimumGroupAnswers answers; the figures below only then.
    bool enough = false;
    double upperShare = 0;
    double lowerShare = 0;
    // The discrimination index D: the upper group's share of correct answers less the lower's.
    double discrimination = 0;
    // After the item's own: D below 0.20 (区分度低) or below 0 (区分度为负), a wrong option that
    // draws a larger share of the upper group than of the lower, a group with more answers than
    // its size.
    QList<ItemReason> reasons;
};

// The figures of counts against key (normalized, not empty).
GroupFigures AnalyzeGroups(const GroupCounts &counts, const QString &key);

// How many sheets of sheets each group takes: 27 %, rounded half up.
qint64 GroupSize(qint64 sheets);

// D as the report shows it, to two decimals ("0.45", "-0.12").
QString FormatDiscrimination(double discrimination);
// A figure as the CSV gives fractions: at most four decimals, no trailing zeros.
QString DecimalFraction(double value);

// The report's line: "区分度：0.45（高分组 88.64%，低分组 43.75%）", or
// "区分度：—（每组至少 10 张）" while a group has too few answers.
QString DiscriminationLine(const GroupFigures &figures);
