#include "add_sum.h"

#include "mRWINI.h"
#include "radix.h"

RecordError::RecordError(const QString &letter, const QString &reason)
    : std::runtime_error((letter + QStringLiteral("：") + reason).toStdString())
    , letter_(letter)
    , reason_(reason) {}

QString AnswerLetter(quint8 Choice) {
    return QString(QChar(char16_t(64 + Choice)));
}

namespace {

double storedCountValue(const QString &letter, const QString &countText) {
    try {
        bool ok = false;
        const double value = 进制转换(countText, 36, 10).toDouble(&ok);
        if (ok)
            return value;
    } catch (const RadixOverflow &) {
        throw RecordError(
            letter, QStringLiteral("存储的计数“%1”超出可记录的上限 2147483647").arg(countText));
    }
    throw RecordError(letter,
                      QStringLiteral("存储的计数“%1”不是有效的三十六进制数").arg(countText));
}

QString nextCountText(const QString &letter, double count) {
    try {
        return 进制转换(QString::number(count + 1, 'f', 0), 10, 36);
    } catch (const RadixOverflow &) {
        throw RecordError(letter, QStringLiteral("计数已达上限 2147483647（ZIK0ZJ），无法再加一"));
    }
}

} // namespace

void AddSum(quint8 Choice) {
    const QString letter = AnswerLetter(Choice);
    const QString countText =
        mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0"));
    const double count = storedCountValue(letter, countText);
    mRWINI::WriteIni(QStringLiteral("Statistics"), letter, nextCountText(letter, count));

    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    mRWINI::WriteIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"),
                     (memory + letter).right(5));
}
