#include "add_sum.h"

#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"
#include "sheet_stack.h"

QString AnswerLetter(quint8 Choice) {
    return QString(QChar(char16_t(64 + Choice)));
}

std::optional<quint8> ChoiceNumber(QChar letter) {
    if (letter.unicode() < 64 || letter.unicode() > 127)
        return std::nullopt;
    return quint8(letter.unicode() - 64);
}

namespace {

StoreStatus addOne(quint8 Choice) {
    const QString letter = AnswerLetter(Choice);
    const QString countText =
        mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0"));
    const StoredCount count = ParseCountText(countText);
    switch (count.problem) {
    case StoredCount::Problem::None:
        break;
    case StoredCount::Problem::TooLarge:
        return StoreStatus::of(StoreStatus::Code::CountTooLarge, {}, countText);
    case StoredCount::Problem::NotANumeral:
        return StoreStatus::of(StoreStatus::Code::CountNotANumeral, {}, countText);
    }
    QString next;
    try {
        next = 进制转换(QString::number(count.value + 1), 10, 36);
    } catch (const RadixOverflow &) {
        return StoreStatus::of(StoreStatus::Code::CountAtLimit, {}, countText);
    }
    mRWINI::WriteIni(QStringLiteral("Statistics"), letter, next);
    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    mRWINI::WriteIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"),
                     (memory + letter).right(5));
    CountStackAnswers(1);
    return StoreStatus();
}

} // namespace

StoreStatus AddSum(quint8 Choice) {
    return mRWINI::Change(1, &addOne, Choice);
}
