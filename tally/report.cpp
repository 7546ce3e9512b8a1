#include "report.h"

#include "add_sum.h"
#include "answer_key.h"
#include "count_text.h"
#include "mRWINI.h"
#include "sheet_stack.h"

#include <QStringList>

#include <array>
#include <numeric>

namespace {

// Wide enough for a 64-bit count times 20,000 (a GCC and Clang extension, hence the marker).
__extension__ using Wide = __int128;
__extension__ using UnsignedWide = unsigned __int128;

Wide magnitudeOf(qint64 value) {
    return value < 0 ? -Wide(value) : Wide(value);
}

// A count that cannot be read counts as 0 here; the file keeps it as it is.
qint64 storedCount(const QString &letter) {
    return ParseCountText(
               mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0")))
        .value;
}

// hundredths as "<whole>.<two digits>", the whole part padded to minWholeDigits, a minus
// before it when negative (a shared tally whose server holds negative counts).
QString formatHundredths(Wide hundredths, int minWholeDigits) {
    const UnsignedWide magnitude =
        hundredths < 0 ? 0 - static_cast<UnsignedWide>(hundredths) : UnsignedWide(hundredths);
    return (hundredths < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1.%2")
               .arg(quint64(magnitude / 100), minWholeDigits, 10, QChar(u'0'))
               .arg(quint64(magnitude % 100), 2, 10, QChar(u'0'));
}

} // namespace

qint64 TotalOf(const std::array<qint64, 4> &counts) {
    return std::accumulate(counts.begin(), counts.end(), qint64(0));
}

qint64 ShareInTenThousandths(qint64 count, qint64 total) {
    // In 128 bits: a count of a shared tally may be far past what 20,000 times fits in 64.
    // Halves round away from zero, for a negative share as for a positive one.
    const Wide whole = magnitudeOf(total);
    const Wide magnitude = (magnitudeOf(count) * 20000 + whole) / (2 * whole);
    return qint64((count < 0) != (total < 0) ? -magnitude : magnitude);
}

QString FormatShare(qint64 count, qint64 total) {
    return formatHundredths(ShareInTenThousandths(count, total), 2) + u'%';
}

QString FormatMean(qint64 total) {
    return formatHundredths(Wide(total) * 25, 1);
}

ReportTexts RefreshReport(const QString &pending, const CountsShown &shown) {
    std::array<qint64, 4> counts{};
    for (size_t n = 0; n < counts.size(); ++n)
        counts[n] = storedCount(AnswerLetter(quint8(n + 1)));
    if (shown)
        counts = shown(counts);
    const qint64 total = TotalOf(counts);

    QStringList report{QStringLiteral("统计结果：")};
    if (total != 0) {
        for (size_t n = 0; n < counts.size(); ++n) {
            report << AnswerLetter(quint8(n + 1)) + u'=' + QString::number(counts[n]) +
                          QStringLiteral(", ") + FormatShare(counts[n], total);
        }
    }
    report << QStringLiteral("总计：") + QString::number(total);
    report << QStringLiteral("平均：") + FormatMean(total);

    const QByteArray content = mRWINI::ReadIniFile().value_or(QByteArray());
    const std::optional<GroupCounts> groups = ReadGroupCounts(content);
    std::optional<ItemAnalysis> analysis;
    if (const QString key = ReadAnswerKey(); !key.isEmpty()) {
        analysis = AnalyzeItem(counts, key);
        const std::optional<GroupFigures> figures =
            groups ? std::optional<GroupFigures>(AnalyzeGroups(*groups, key)) : std::nullopt;
        // The groups' reasons follow the item's own, in the ⚠ and the chart alike.
        if (figures && figures->enough)
            analysis->reasons << figures->reasons;
        report << CorrectShareLine(*analysis);
        if (figures)
            report << DiscriminationLine(*figures);
    }

    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    return {counts,
            memory,
            report.join(QStringLiteral("\r\n")),
            QStringLiteral("最后输入：") + memory + pending,
            analysis,
            ReadSheetStack(),
            groups,
            CurrentGroup(content)};
}
