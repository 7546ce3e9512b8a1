#include "add_sum.h"

#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"

RecordError::RecordError(const QString &letter, const QString &reason)
    : std::runtime_error((letter + QStringLiteral("：") + reason).toStdString())
    , letter_(letter)
    , reason_(reason) {}

QString AnswerLetter(quint8 Choice) {
    return QString(QChar(char16_t(64 + Choice)));
}

std::optional<quint8> ChoiceNumber(QChar letter) {
    if (letter.unicode() < 64 || letter.unicode() > 127)
        return std::nullopt;
    return quint8(letter.unicode() - 64);
}

namespace {

qint64 storedCountValue(const QString &letter, const QString &countText) {
    const StoredCount count = ParseCountText(countText);
    switch (count.problem) {
    case StoredCount::Problem::None:
        return count.value;
    case StoredCount::Problem::TooLarge:
        throw RecordError(
            letter, QStringLiteral("存储的计数“%1”超出可记录的上限 2147483647").arg(countText));
    case StoredCount::Problem::NotANumeral:
        break;
    }
    throw RecordError(letter,
                      QStringLiteral("存储的计数“%1”不是有效的三十六进制数").arg(countText));
}

QString nextCountText(const QString &letter, qint64 count) {
    try {
        return 进制转换(QString::number(count + 1), 10, 36);
    } catch (const RadixOverflow &) {
        throw RecordError(letter, QStringLiteral("计数已达上限 2147483647（ZIK0ZJ），无法再加一"));
    }
}

// One answer: the count, then the memory.
void addOne(quint8 Choice) {
    const QString letter = AnswerLetter(Choice);
    const QString countText =
        mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0"));
    const qint64 count = storedCountValue(letter, countText);
    mRWINI::WriteIni(QStringLiteral("Statistics"), letter, nextCountText(letter, count));

    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    mRWINI::WriteIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"),
                     (memory + letter).right(5));
}

} // namespace

void AddSum(quint8 Choice) {
    mRWINI::Change(1, &addOne, Choice);
}
