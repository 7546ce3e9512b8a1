/*
 * Converts the text of a whole number between bases by way of a double. The text is folded to
 * narrow upper case and its digits are checked; equal bases return it there. Otherwise the digits
 * are summed as multiples of powers of the source base, and the sum is divided down by the target
 * base. Bad input comes back as a message, while leaving a range raises RadixOverflow.
 */
#include "radix.h"

#include <cmath>
#include <limits>

namespace {

// Positions in the text are 16-bit: a text this long (in narrow bytes) overflows them.
constexpr qsizetype maxTextBytes = std::numeric_limits<qint16>::max();

QString narrowed(const QString &text) {
    QString result = text;
    for (QChar &c : result) {
        const char16_t code = c.unicode();
        if (code >= 0xFF01 && code <= 0xFF5E)
            c = QChar(char16_t(code - 0xFF01 + 0x21));
        else if (code == 0x3000)
            c = QChar(u' ');
    }
    return result;
}

double checked(double value) {
    if (!std::isfinite(value))
        throw RadixOverflow("进制转换：数值超出浮点数范围");
    return value;
}

qint32 toInt32(double value) {
    if (value > std::numeric_limits<qint32>::max())
        throw RadixOverflow("进制转换：数值超出 2147483647");
    return qint32(value);
}

QString invalidNumberMessage(const QString &text, qint16 base) {
    return QStringLiteral("参数错误-") + text + QStringLiteral("不是一个有效的 ") +
           QString::number(base) + QStringLiteral("进制数！");
}

} // namespace

QString 进制转换(const QString &被转换文本, qint16 被转换进制, qint16 转换的进制) {
    if (被转换进制 < 2 || 转换的进制 < 2 || 被转换进制 > 36 || 转换的进制 > 36)
        return QStringLiteral("参数错误-进制只能在2-36之间");

    const QString text = narrowed(被转换文本).toUpper();
    const qsizetype textBytes = text.toLocal8Bit().size();
    if (textBytes > maxTextBytes)
        throw RadixOverflow("进制转换：文本过长");

    const QStringView sourceDigits = RadixDigits.first(被转换进制);
    for (const QChar c : text) {
        if (!sourceDigits.contains(c))
            return invalidNumberMessage(text, 被转换进制);
    }
    // Tested after the digits, so a bad digit in a text of exactly 32767 bytes still gets its
    // message.
    if (textBytes == maxTextBytes)
        throw RadixOverflow("进制转换：文本过长");

    if (被转换进制 == 转换的进制)
        return text;

    double value = 0;
    const qsizetype n = text.size();
    for (qsizetype j = 0; j < n; ++j) {
        const double digit = double(RadixDigits.indexOf(text[j]));
        // The power is formed for a zero digit too, so leading zeros can overflow: 200 characters
        // in base 36 need 36^199, beyond the largest double.
        double power = 1;
        for (qsizetype k = j + 1; k < n; ++k)
            power = checked(power * 被转换进制);
        value = checked(value + checked(digit * power));
    }

    QString result;
    while (value > 转换的进制 - 1) {
        const qint32 remainder = toInt32(value) % 转换的进制;
        result.prepend(RadixDigits[remainder]);
        value = std::trunc(value / 转换的进制);
    }
    result.prepend(RadixDigits[toInt32(value)]);
    return result;
}
