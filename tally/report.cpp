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

// A count that cannot be read counts as 0 here; the file keeps it as it is.
qint64 storedCount(const QString &letter) {
    return ParseCountText(
               mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0")))
        .value;
}

// hundredths as "<whole>.<two digits>", the whole part padded to minWholeDigits.
QString formatHundredths(qint64 hundredths, int minWholeDigits) {
    return QStringLiteral("%1.%2")
        .arg(hundredths / 100, minWholeDigits, 10, QChar(u'0'))
        .arg(hundredths % 100, 2, 10, QChar(u'0'));
}

} // namespace

qint64 TotalOf(const std::array<qint64, 4> &counts) {
    return std::accumulate(counts.begin(), counts.end(), qint64(0));
}

qint64 ShareInTenThousandths(qint64 count, qint64 total) {
    return (count * 20000 + total) / (2 * total);
}

QString FormatShare(qint64 count, qint64 total) {
    return formatHundredths(ShareInTenThousandths(count, total), 2) + u'%';
}

QString FormatMean(qint64 total) {
    return formatHundredths(total * 25, 1);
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

    std::optional<ItemAnalysis> analysis;
    if (const QString key = ReadAnswerKey(); !key.isEmpty()) {
        analysis = AnalyzeItem(counts, key);
        report << CorrectShareLine(*analysis);
    }

    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    return {counts,
            memory,
            report.join(QStringLiteral("\r\n")),
            QStringLiteral("最后输入：") + memory + pending,
            analysis,
            ReadSheetStack()};
}
