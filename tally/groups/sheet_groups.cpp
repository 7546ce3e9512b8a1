/*
 * Splits the sheets of a test into a top and a bottom group by score, then counts the letters A to
 * D given to one item in each group. GroupSheets returns only sheet numbers, which
 * SheetGroupCounts looks up again, so both need the same rows.
 */
#include "groups/sheet_groups.h"

#include "test/sheet_rules.h"

#include <QHash>

#include <algorithm>

SheetGroups GroupSheets(const QList<SheetRow> &rows, const QStringList &keys) {
    QList<std::pair<int, qint64>> ranked;
    for (const SheetRow &row : StandingSheets(rows))
        ranked.append({SheetScore(row, keys), row.number});
    // Equal scores fall back to the sheet number, so the order does not depend on how the rows
    // arrive.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    const qint64 size = GroupSize(ranked.size());
    SheetGroups groups;
    for (qint64 i = 0; i < size; ++i) {
        groups.upper << ranked[i].second;
        // Taken from the end but put in front, the lower group keeps the ranking's order: 10, then
        // 9, then 8 gives 8, 9, 10.
        groups.lower.prepend(ranked[ranked.size() - 1 - i].second);
    }
    return groups;
}

GroupCounts SheetGroupCounts(const QList<SheetRow> &rows, const SheetGroups &groups, int item) {
    QHash<qint64, QChar> answers;
    // A row too short to reach the item counts as blank.
    for (const SheetRow &row : rows)
        answers.insert(row.number, (item < row.answers.size() ? row.answers[item] : QChar(u' ')));
    const auto countsOf = [&answers](const QList<qint64> &numbers) {
        std::array<qint64, 4> counts{};
        for (const qint64 number : numbers) {
            const QChar answer = answers.value(number, u' ');
            if (answer >= u'A' && answer <= u'D')
                ++counts[size_t(answer.unicode() - u'A')];
        }
        return counts;
    };
    return {countsOf(groups.upper), countsOf(groups.lower), groups.upper.size(),
            groups.lower.size(), true};
}
