/*
 * Adds a batch of answers to the tally or takes it out again. All new counts are worked out before
 * the first of them is written, so a bad count stops the batch with the counts unchanged. After
 * that the groups, the remembered last answers and the open stack follow, in that order.
 */
#include "apply_answers.h"

#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"
#include "stacks/sheet_stack.h"

#include <QMap>

#include <algorithm>

namespace {

constexpr qint64 largestCount = 2147483647;
const QString statistics = QStringLiteral("Statistics");

} // namespace

// "ABCDA" followed by "BC" gives "CDABC".
QString MemoryAfter(const QString &memory, const QString &letters) {
    return (memory + letters.right(5)).right(5);
}

AppliedAnswers ApplyAnswers(const QString &letters, AnswerDirection direction,
                            const std::function<QString(const QString &memory)> &memory,
                            std::optional<AnswerGroup> group) {
    // Answers are summed for each letter first, so the limit is checked against the whole batch:
    // "AAB" adds 2 to A and 1 to B.
    QMap<QChar, qint64> answers;
    for (const QChar letter : letters)
        ++answers[letter];
    AppliedAnswers applied;
    QMap<QChar, qint64> counts;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QString text = mRWINI::ReadIni(statistics, QString(it.key()), QStringLiteral("0"));
        const StoredCount count = ParseCountText(text);
        if (count.problem == StoredCount::Problem::NotANumeral)
            return {StoreStatus::of(StoreStatus::Code::CountNotANumeral, {}, text), false, 0};
        if (count.problem == StoredCount::Problem::TooLarge)
            return {StoreStatus::of(StoreStatus::Code::CountTooLarge, {}, text), false, 0};
        if (direction == AnswerDirection::Record) {
            // A stored 2147483646 still takes one more answer, but a batch with two of that letter
            // is refused.
            if (count.value > largestCount - it.value())
                return {StoreStatus::of(StoreStatus::Code::CountAtLimit, {}, text), false, 0};
            counts[it.key()] = count.value + it.value();
        } else {
            // Once false, this stays false for the remaining letters. Taking 2 from a stored 1
            // writes 0 and reports the shortfall.
            applied.countsLowered = applied.countsLowered && count.value >= it.value();
            counts[it.key()] = std::max<qint64>(0, count.value - it.value());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        mRWINI::WriteIni(statistics, QString(it.key()),
                         进制转换(QString::number(it.value()), 10, 36));
    // The file is looked at for its current group only where none is given.
    CountInGroup(group ? *group : CurrentGroup(mRWINI::ReadIniFile().value_or(QByteArray())),
                 letters, direction == AnswerDirection::Record);
    const QString before =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    mRWINI::WriteIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), memory(before));
    applied.stackCounted = direction == AnswerDirection::Record
                               ? CountStackAnswers(letters)
                               : UncountStackAnswers(letters.size());
    return applied;
}
