#pragma once

#include "analysis/item_analysis.h"
#include "groups/groups_section.h"
#include "stacks/sheet_stack.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

// What the sheets of its test give an item file of a test keyed whole: the base of 正确率 (its
// sheets that stand), the groups of the sheets ranked by score, and the item's correlation
// with the rest of the test (see groups_from_sheets.h).
struct SheetFigures {
    qint64 sheets = 0;
    GroupCounts groups;
    std::optional<double> itemRest;
    // The test's KR-20 without the item (删除该题后信度).
    std::optional<double> kr20WithoutItem;
};

// The two texts through which the window shows the tally.
struct ReportTexts {
    // The counts of A to D, as the report shows them.
    std::array<qint64, 4> counts{};
    // The last-five memory.
    QString memory;
    // "统计结果：", one line per letter A to D with its count and share (left out when
    // the total is 0), then the total and the mean per letter; lines joined by CR LF.
    QString report;
    // "最后输入：", the last five recorded letters, then pending as given.
    QString lastInput;
    // With an answer key: what the counts say; the report's last line is its
    // CorrectShareLine.
    std::optional<ItemAnalysis> analysis;
    // The stack of sheets being entered, while one is open.
    std::optional<SheetStack> stack;
    // The groups: counted by hand, where the file has them, or the sheets' of its test; and
    // the group answers go to now.
    std::optional<GroupCounts> groups;
    bool groupsFromSheets = false;
    AnswerGroup group = AnswerGroup::None;
    // For an item of a test: its correlation with the rest, and the test's KR-20 without it,
    // when the sheets give them.
    std::optional<double> itemRest;
    std::optional<double> kr20WithoutItem;
};

// Builds both texts from the tally file as it is now: reads the counts of "A" to "D" and
// then "LastChoices", each with ReadIni (so missing keys get their defaults written), and
// the answer key, the stack of sheets and the groups, without writing any; with a key, the report
// ends with its share of correct answers, and, where the file has groups, their discrimination
// (see DiscriminationLine). A count that is not a base-36 numeral, or exceeds 2,147,483,647,
// counts as 0. Raises nothing. shown, when given, makes the counts shown (and analysed) from the
// file's (a shared tally's: every machine's).
// sheets, for an item file of a test keyed whole, are what its test's sheets give: 正确率 is
// over them (see AnalyzeItem), the groups are theirs unless the file has groups counted by
// hand with answers, and the report ends with the item's correlation ("题总相关：0.45"), its
// reasons after the groups'.
using CountsShown = std::function<std::array<qint64, 4>(const std::array<qint64, 4> &file)>;
ReportTexts RefreshReport(const QString &pending, const CountsShown &shown = {},
                          const std::optional<SheetFigures> &sheets = std::nullopt);
