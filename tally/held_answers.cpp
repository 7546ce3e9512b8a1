#include "held_answers.h"

#include "add_sum.h"
#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"
#include "sheet_stack.h"

#include <QMap>

namespace {

constexpr qint64 largestCount = 2147483647;

StoreStatus recordAll(const QString &letters) {
    QMap<QChar, qint64> answers;
    for (const QChar letter : letters) {
        if (!ChoiceNumber(letter))
            return StoreStatus::of(StoreStatus::Code::NotALetter, {}, QString(letter));
        ++answers[letter];
    }
    QMap<QChar, qint64> counts;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QString text =
            mRWINI::ReadIni(QStringLiteral("Statistics"), QString(it.key()), QStringLiteral("0"));
        const StoredCount count = ParseCountText(text);
        if (count.problem == StoredCount::Problem::NotANumeral)
            return StoreStatus::of(StoreStatus::Code::CountNotANumeral, {}, text);
        if (count.problem == StoredCount::Problem::TooLarge)
            return StoreStatus::of(StoreStatus::Code::CountTooLarge, {}, text);
        if (count.value > largestCount - it.value())
            return StoreStatus::of(StoreStatus::Code::CountAtLimit, {}, text);
        counts[it.key()] = count.value + it.value();
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        mRWINI::WriteIni(QStringLiteral("Statistics"), QString(it.key()),
                         进制转换(QString::number(it.value()), 10, 36));
    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    mRWINI::WriteIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"),
                     (memory + letters.right(5)).right(5));
    CountStackAnswers(letters.size());
    return StoreStatus();
}

} // namespace

bool IsSameFile(const TallyRead &now, const TallyRead &startedFrom) {
    if (now.status == TallyRead::Status::Failed || startedFrom.status == TallyRead::Status::Failed)
        return false;
    return now.status == startedFrom.status && now.content == startedFrom.content;
}

StoreStatus RecordAnswers(const QString &letters) {
    return mRWINI::Change(int(letters.size()), [letters] { return recordAll(letters); });
}
