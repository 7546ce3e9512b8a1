/*
 * Takes answers out of the profile store and puts one back, keeping the base-36 counts in
 * "Statistics", the newest letters in "LastChoices" and the answers counted on the sheet stack in
 * step. Each public function hands its work to mRWINI::Change as a function returning a
 * StoreStatus. The helpers that take back check the stored counts before their own first WriteIni,
 * so a refusal comes before any of those writes.
 */
#include "take_back.h"

#include "add_sum.h"
#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"
#include "sheet_stack.h"

#include <QMap>

#include <algorithm>

namespace {

const QString statistics = QStringLiteral("Statistics");
const QString memorySection = QStringLiteral("Memory");
const QString lastChoices = QStringLiteral("LastChoices");

TakeBackResult takeBack() {
    const QString memory = mRWINI::ReadIni(memorySection, lastChoices, QString());
    if (memory.isEmpty())
        return {};
    const QString letter = memory.right(1);
    // Its count is not even read: reading would write a default under a key of junk.
    if (!ChoiceNumber(letter[0]))
        return {std::nullopt, StoreStatus::of(StoreStatus::Code::NotALetter, {}, letter), letter};
    const QString countText = mRWINI::ReadIni(statistics, letter, QStringLiteral("0"));
    const StoredCount count = ParseCountText(countText);
    if (count.problem != StoredCount::Problem::None)
        return {std::nullopt, StoreStatus::of(StoreStatus::Code::CountNotANumeral, {}, countText),
                letter};
    // A stored 10 is 36 in base 36, so it is written back as Z, 35. A count of 0 is not written,
    // yet the letter still leaves "LastChoices" below.
    if (count.value > 0)
        mRWINI::WriteIni(statistics, letter, 进制转换(QString::number(count.value - 1), 10, 36));
    mRWINI::WriteIni(memorySection, lastChoices, memory.chopped(1));
    // Kept in the result because PutBackAnswer raises the stack again only if this lowered it.
    const bool stackLowered = UncountStackAnswers(1) > 0;
    return {TakenBack{letter, count.value > 0, stackLowered}, StoreStatus(), letter};
}

// Sums the letters first, so each count is read and written once: ABA takes 2 from A and 1 from B,
// and a count of 1 for A ends at 0, not -1.
StoreStatus takeBackAll(const QString &letters, const QString &memoryBefore) {
    QMap<QChar, qint64> answers;
    for (const QChar letter : letters)
        ++answers[letter];
    QMap<QChar, qint64> counts;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QString text = mRWINI::ReadIni(statistics, QString(it.key()), QStringLiteral("0"));
        const StoredCount count = ParseCountText(text);
        if (count.problem != StoredCount::Problem::None)
            return StoreStatus::of(StoreStatus::Code::CountNotANumeral, {}, text);
        counts[it.key()] = std::max<qint64>(0, count.value - it.value());
    }
    // Written in a second pass: a bad count met halfway through a single pass would leave earlier
    // letters already lowered.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        mRWINI::WriteIni(statistics, QString(it.key()),
                         进制转换(QString::number(it.value()), 10, 36));
    mRWINI::WriteIni(memorySection, lastChoices, memoryBefore);
    UncountStackAnswers(letters.size());
    return StoreStatus();
}

StoreStatus putBackLetter(const QString &letter) {
    const QString memory = mRWINI::ReadIni(memorySection, lastChoices, QString());
    // ABCDA with B added becomes BCDAB: the oldest letter drops out.
    mRWINI::WriteIni(memorySection, lastChoices, (memory + letter).right(5));
    return StoreStatus();
}

} // namespace

std::shared_ptr<const TakeBackResult> TakeBackAnswer() {
    const auto result = std::make_shared<TakeBackResult>();
    // The function shares ownership of the result, so it can fill it even after this call has
    // returned.
    mRWINI::Change(0, [result] {
        *result = takeBack();
        return result->status;
    });
    return result;
}

StoreStatus TakeBackAnswers(const QString &letters, const QString &memoryBefore) {
    return mRWINI::Change(0,
                          [letters, memoryBefore] { return takeBackAll(letters, memoryBefore); });
}

StoreStatus PutBackAnswer(const TakenBack &taken) {
    // An empty letter is passed on as a null QChar, since an empty QString has no character 0 to
    // read.
    const std::optional<quint8> choice =
        ChoiceNumber(taken.letter.isEmpty() ? QChar() : taken.letter[0]);
    if (!choice)
        return StoreStatus::of(StoreStatus::Code::NotALetter, {}, taken.letter);
    if (taken.countLowered)
        return mRWINI::Change(1, [choice = *choice, stackLowered = taken.stackLowered] {
            const StoreStatus status = AddSum(choice);
            if (status.ok() && !stackLowered)
                UncountStackAnswers(1);
            return status;
        });
    return mRWINI::Change(0, [taken] {
        // AddSum is not called on this path, so the stack is raised here.
        if (taken.stackLowered)
            CountStackAnswers(1);
        return putBackLetter(taken.letter);
    });
}
