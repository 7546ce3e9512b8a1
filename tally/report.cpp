/*
 * Reads the tally file and builds the report text, the last-input line and the figures behind them
 * in one pass. The four counts come first, optionally replaced by the shown callback, and the
 * total, shares, mean and item analysis all use the replaced counts. Groups come from the file or
 * from the sheets, and the analysis lines are added only when the file has an answer key.
 */
#include "report.h"

#include "add_sum.h"
#include "answer_key.h"
#include "count_text.h"
#include "mRWINI.h"
#include "share_format.h"
#include "stacks/sheet_stack.h"

#include <QStringList>

#include <array>

namespace {

// A count that cannot be read counts as 0 here; the file keeps it as it is.
qint64 storedCount(const QString &letter) {
    return ParseCountText(
               mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0")))
        .value;
}

} // namespace

ReportTexts RefreshReport(const QString &pending, const CountsShown &shown,
                          const std::optional<SheetFigures> &sheets) {
    std::array<qint64, 4> counts{};
    for (size_t n = 0; n < counts.size(); ++n)
        counts[n] = storedCount(AnswerLetter(quint8(n + 1)));
    if (shown)
        counts = shown(counts);
    const qint64 total = TotalOf(counts);

    QStringList report{QStringLiteral("统计结果：")};
    // With a total of 0 no letter has a share to show, so the letter lines are left out.
    if (total != 0) {
        for (size_t n = 0; n < counts.size(); ++n) {
            report << AnswerLetter(quint8(n + 1)) + u'=' + QString::number(counts[n]) +
                          QStringLiteral(", ") + FormatShare(counts[n], total);
        }
    }
    report << QStringLiteral("总计：") + QString::number(total);
    report << QStringLiteral("平均：") + FormatMean(total);

    const QByteArray content = mRWINI::ReadIniFile().value_or(QByteArray());
    std::optional<GroupCounts> groups = ReadGroupCounts(content);
    // Groups counted by hand take precedence, but not a section that holds no answers.
    const bool handCounted = groups && (TotalOf(groups->upper) > 0 || TotalOf(groups->lower) > 0);
    // A group section holding only zeros gives way to the sheets' groups, but is kept as read when
    // no sheets are given.
    const bool groupsFromSheets = sheets && !handCounted;
    if (groupsFromSheets)
        groups = sheets->groups;
    std::optional<ItemAnalysis> analysis;
    if (const QString key = ReadAnswerKey(); !key.isEmpty()) {
        // With sheets, the share of correct answers is over the sheets and not the answers: 24
        // correct of 36 answers on 40 sheets is 60.00%.
        analysis =
            AnalyzeItem(counts, key, sheets ? std::optional<qint64>(sheets->sheets) : std::nullopt);
        const std::optional<GroupFigures> figures =
            groups ? std::optional<GroupFigures>(AnalyzeGroups(*groups, key)) : std::nullopt;
        // The groups' reasons follow the item's own, in the ⚠ and the chart alike.
        if (figures && figures->enough)
            analysis->reasons << figures->reasons;
        report << CorrectShareLine(*analysis);
        if (figures)
            report << DiscriminationLine(*figures);
        if (sheets) {
            report << QStringLiteral("题总相关：%1")
                          .arg(sheets->itemRest ? DecimalFraction(*sheets->itemRest)
                                                : QStringLiteral("—"));
            report << QStringLiteral("删除该题后信度：%1")
                          .arg(sheets->kr20WithoutItem ? DecimalFraction(*sheets->kr20WithoutItem)
                                                       : QStringLiteral("—"));
            // Strictly below: 0.15 adds the reason and 0.20 does not. It is appended after the
            // groups' reasons, so it stays last.
            if (sheets->itemRest && *sheets->itemRest < 0.20)
                analysis->reasons << ItemReason{ItemReason::Kind::LowItemTotal, {}, 0};
        }
    }

    // Read after the counts because ReadIni writes missing defaults: a new file thus gets
    // [Statistics] before [Memory].
    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    // Filled by position, so the order must follow the fields of ReportTexts. The last two values
    // share a type, and swapping them would still compile.
    return {counts,
            memory,
            report.join(QStringLiteral("\r\n")),
            QStringLiteral("最后输入：") + memory + pending,
            analysis,
            ReadSheetStack(),
            groups,
            groupsFromSheets,
            CurrentGroup(content),
            sheets ? sheets->itemRest : std::nullopt,
            sheets ? sheets->kr20WithoutItem : std::nullopt};
}
