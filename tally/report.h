#pragma once

#include "groups_section.h"
#include "item_analysis.h"
#include "sheet_stack.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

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
    // The groups counted by hand, where the file has them, and the group answers go to now.
    std::optional<GroupCounts> groups;
    AnswerGroup group = AnswerGroup::None;
};

// The sum of the counts of A to D.
qint64 TotalOf(const std::array<qint64, 4> &counts);

// Builds both texts from the tally file as it is now: reads the counts of "A" to "D" and
// then "LastChoices", each with ReadIni (so missing keys get their defaults written), and
// the answer key, the stack of sheets and the groups, without writing any; with a key, the report
// ends with its share of correct answers, and, where the file has groups, their discrimination
// (see DiscriminationLine). A count that is not a base-36 numeral, or exceeds 2,147,483,647,
// counts as 0. Raises nothing. shown, when given, makes the counts shown (and analysed) from the
// file's (a shared tally's: every machine's).
using CountsShown = std::function<std::array<qint64, 4>(const std::array<qint64, 4> &file)>;
ReportTexts RefreshReport(const QString &pending, const CountsShown &shown = {});

// count / total in ten-thousandths (hundredths of a percent), halves rounded up, in
// integers. total > 0.
qint64 ShareInTenThousandths(qint64 count, qint64 total);

// A share as the pattern "#00.00%" writes it: count / total in percent, rounded to two
// decimals with halves away from zero, decided on the exact decimal value. total > 0.
QString FormatShare(qint64 count, qint64 total);

// The mean per letter, total / 4, as the pattern "#0.00" writes it.
QString FormatMean(qint64 total);
