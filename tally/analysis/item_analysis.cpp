/*
 * Judges one item from its counts of A to D and its key, then words the result. AnalyzeItem
 * settles the base of the shares first, since the minimum of 10 and the percentage reasons depend
 * on it, and collects the reasons in a fixed order. The two formatting functions read only the
 * finished ItemAnalysis.
 */
#include "analysis/item_analysis.h"

#include "answer_key.h"
#include "share_format.h"

namespace {

constexpr qint64 fewestAnswers = 10;

QChar letterOf(size_t n) {
    return QChar(char16_t(u'A' + n));
}

} // namespace

// Adds up the counts of all key letters: {2, 2, 8, 8} with "AB" gives 4. An empty key gives 0.
qint64 CorrectCount(const std::array<qint64, 4> &counts, const QString &key) {
    qint64 correct = 0;
    for (size_t n = 0; n < counts.size(); ++n)
        correct += IsCorrectAnswer(letterOf(n), key) ? counts[n] : 0;
    return correct;
}

ItemAnalysis AnalyzeItem(const std::array<qint64, 4> &counts, const QString &key,
                         std::optional<qint64> sheets) {
    ItemAnalysis analysis{key, CorrectCount(counts, key), TotalOf(counts), {}, {}};
    if (sheets) {
        // With fewer sheets than answers this stays 0, so the total never falls below the number
        // of answers.
        analysis.unanswered = std::max<qint64>(0, *sheets - analysis.total);
        analysis.total += *analysis.unanswered;
    }
    // A distractor has to beat the strongest key letter, not the sum of them.
    qint64 bestKeyCount = 0;
    for (size_t n = 0; n < counts.size(); ++n) {
        if (IsCorrectAnswer(letterOf(n), key))
            bestKeyCount = std::max(bestKeyCount, counts[n]);
    }
    // Also keeps a total of 0 away from the share calculations and from the all-correct check
    // below, where 0 == 0 would hold.
    if (analysis.total < fewestAnswers)
        return analysis;
    // Guessing is worth 25 % for each key letter, so "AB" is measured against 50 %. A repeated
    // letter in the key would raise that limit wrongly.
    const qint64 keyLetters = key.size();
    for (size_t n = 0; n < counts.size(); ++n) {
        if (!IsCorrectAnswer(letterOf(n), key) && counts[n] > bestKeyCount)
            analysis.reasons << ItemReason{ItemReason::Kind::DistractorAboveKey, letterOf(n), 0};
    }
    // Shares are compared as the report shows them, to 0.01 %, so a line never reads 25.00%
    // beside a flag that says it is below 25 %.
    if (ShareInTenThousandths(analysis.correct, analysis.total) < 2500 * keyLetters)
        analysis.reasons << ItemReason{ItemReason::Kind::BelowGuessing, QChar(),
                                       int(25 * keyLetters)};
    for (size_t n = 0; n < counts.size(); ++n) {
        if (!IsCorrectAnswer(letterOf(n), key) &&
            ShareInTenThousandths(counts[n], analysis.total) < 500)
            analysis.reasons << ItemReason{ItemReason::Kind::DistractorAlmostNobody, letterOf(n),
                                           5};
    }
    // Unanswered sheets are part of the total, so a single blank prevents this reason.
    if (analysis.correct == analysis.total)
        analysis.reasons << ItemReason{ItemReason::Kind::AllCorrect, QChar(), 0};
    return analysis;
}

QString CorrectShareLine(const ItemAnalysis &analysis) {
    const QString share =
        analysis.total ? FormatShare(analysis.correct, analysis.total) : QStringLiteral("—");
    // Tests whether a number is present, not whether it is above 0: an item of a test with no
    // blanks still shows 未作答 0.
    if (analysis.unanswered)
        return QStringLiteral("正确率：%1（正确答案：%2；未作答 %3）")
            .arg(share, analysis.key)
            .arg(*analysis.unanswered);
    return QStringLiteral("正确率：%1（正确答案：%2）").arg(share, analysis.key);
}

QString CorrectShareFraction(const ItemAnalysis &analysis) {
    return analysis.total ? ShareFraction(analysis.correct, analysis.total) : QString();
}
