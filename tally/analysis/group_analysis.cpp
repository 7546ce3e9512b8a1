/*
 * Turns the answer counts of a high-scoring and a low-scoring group into correct shares, their
 * difference, and reasons to look at the item again. Counts become people and sheet numbers first;
 * with too few sheets the figures return early, without shares or reasons. The text helpers round
 * the results for display, and DiscriminationLine tests the same flag before showing any share.
 */
#include "analysis/group_analysis.h"

#include "answer_key.h"
#include "share_format.h"

#include <cmath>

namespace {

// The people a group's share is over, and whether its answers passed its size.
qint64 peopleOf(qint64 answers, const std::optional<qint64> &size, bool *over) {
    *over = *over || (size && answers > *size);
    // With size 30, 25 answers are shared over 30 people, but 32 answers over 32, so no share
    // passes 100 %.
    return size && answers <= *size ? *size : answers;
}

} // namespace

GroupFigures AnalyzeGroups(const GroupCounts &counts, const QString &key) {
    GroupFigures figures;
    const qint64 upperAnswers = TotalOf(counts.upper);
    const qint64 lowerAnswers = TotalOf(counts.lower);
    bool over = false;
    figures.upperPeople = peopleOf(upperAnswers, counts.upperSize, &over);
    figures.lowerPeople = peopleOf(lowerAnswers, counts.lowerSize, &over);
    figures.upperCorrect = CorrectCount(counts.upper, key);
    figures.lowerCorrect = CorrectCount(counts.lower, key);
    // Blank sheets count towards the minimum only when the groups are complete. Either way,
    // passing it means at least ten people in each group, so the divisions below never meet zero.
    const qint64 upperSheets = counts.complete ? counts.upperSize.value_or(0) : upperAnswers;
    const qint64 lowerSheets = counts.complete ? counts.lowerSize.value_or(0) : lowerAnswers;
    figures.enough = upperSheets >= MinimumGroupAnswers && lowerSheets >= MinimumGroupAnswers;
    if (!figures.enough)
        return figures;
    const qint64 nu = figures.upperPeople;
    const qint64 nl = figures.lowerPeople;
    figures.upperShare = double(figures.upperCorrect) / double(nu);
    figures.lowerShare = double(figures.lowerCorrect) / double(nl);
    figures.discrimination = figures.upperShare - figures.lowerShare;
    // Compared in whole numbers, so that a D of exactly 0.20 or 0 is what it is.
    const qint64 difference = figures.upperCorrect * nl - figures.lowerCorrect * nu;
    // Both sides are scaled by nu * nl: 12 of 20 against 8 of 20 gives 80, and 5 * 80 equals 400,
    // so exactly 0.20 adds no reason.
    if (difference < 0)
        figures.reasons << ItemReason{ItemReason::Kind::NegativeDiscrimination, {}, 0};
    else if (5 * difference < nu * nl)
        figures.reasons << ItemReason{ItemReason::Kind::LowDiscrimination, {}, 0};
    for (int n = 0; n < 4; ++n) {
        const QChar letter(char16_t(u'A' + n));
        if (!IsCorrectAnswer(letter, key) &&
            counts.upper[size_t(n)] * nl > counts.lower[size_t(n)] * nu)
            figures.reasons << ItemReason{ItemReason::Kind::DistractorDrawsUpper, letter, 0};
    }
    if (over)
        figures.reasons << ItemReason{ItemReason::Kind::AnswersOverSize, {}, 0};
    return figures;
}

qint64 GroupSize(qint64 sheets) {
    // Adding 50 before the division rounds: 50 sheets give 1400 / 100 = 14.
    return (27 * sheets + 50) / 100;
}

QString FormatDiscrimination(double discrimination) {
    // Rounded half away from zero, as a share is; -0.00 is 0.00.
    const double hundredths = std::round(discrimination * 100);
    return QString::number(hundredths == 0 ? 0.0 : hundredths / 100, 'f', 2);
}

QString DecimalFraction(double value) {
    QString text = QString::number(std::round(value * 10000) / 10000, 'f', 4);
    // The point stops the loop, so 10.0000 becomes "10", not "1".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString DiscriminationLine(const GroupFigures &figures) {
    if (!figures.enough)
        return QStringLiteral("区分度：—（每组至少 %1 张）").arg(MinimumGroupAnswers);
    return QStringLiteral("区分度：%1（高分组 %2，低分组 %3）")
        .arg(FormatDiscrimination(figures.discrimination),
             FormatShare(figures.upperCorrect, figures.upperPeople),
             FormatShare(figures.lowerCorrect, figures.lowerPeople));
}
