#include "take_back.h"

#include "add_sum.h"
#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"

namespace {

const QString statistics = QStringLiteral("Statistics");
const QString memorySection = QStringLiteral("Memory");
const QString lastChoices = QStringLiteral("LastChoices");

std::optional<TakenBack> takeBack() {
    const QString memory = mRWINI::ReadIni(memorySection, lastChoices, QString());
    if (memory.isEmpty())
        return std::nullopt;
    const QString letter = memory.right(1);
    // Its count is not even read: reading would write a default under a key of junk.
    if (!ChoiceNumber(letter[0]))
        throw RecordError(letter, QStringLiteral("“%1”不是答案字母，无法撤销").arg(letter));
    const QString countText = mRWINI::ReadIni(statistics, letter, QStringLiteral("0"));
    const StoredCount count = ParseCountText(countText);
    if (count.problem != StoredCount::Problem::None)
        throw RecordError(letter,
                          QStringLiteral("存储的计数“%1”不是有效的计数，无法撤销").arg(countText));
    if (count.value > 0)
        mRWINI::WriteIni(statistics, letter, 进制转换(QString::number(count.value - 1), 10, 36));
    mRWINI::WriteIni(memorySection, lastChoices, memory.chopped(1));
    return TakenBack{letter, count.value > 0};
}

void putBackLetter(const QString &letter) {
    const QString memory = mRWINI::ReadIni(memorySection, lastChoices, QString());
    mRWINI::WriteIni(memorySection, lastChoices, (memory + letter).right(5));
}

} // namespace

std::shared_ptr<const std::optional<TakenBack>> TakeBackAnswer() {
    const auto taken = std::make_shared<std::optional<TakenBack>>();
    mRWINI::Change(0, [taken] { *taken = takeBack(); });
    return taken;
}

void PutBackAnswer(const TakenBack &taken) {
    const std::optional<quint8> choice =
        ChoiceNumber(taken.letter.isEmpty() ? QChar() : taken.letter[0]);
    if (!choice)
        throw RecordError(taken.letter, QStringLiteral("“%1”不是答案字母").arg(taken.letter));
    if (taken.countLowered)
        AddSum(*choice);
    else
        mRWINI::Change(0, [letter = taken.letter] { putBackLetter(letter); });
}
