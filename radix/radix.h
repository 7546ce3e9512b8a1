#pragma once

#include <QString>
#include <QStringView>

#include <stdexcept>

// The digits of every base from 2 to 36: base b uses the first b of them.
inline constexpr QStringView RadixDigits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Raised by 进制转换 when a conversion leaves the ranges it computes in.
class RadixOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Converts a non-negative whole number written in base 被转换进制 to base 转换的进制.
//
// The text is normalised first: full-width forms become their narrow ones, then the whole
// text is upper-cased. Returns
// - "参数错误-进制只能在2-36之间" when either base lies outside 2 to 36;
// - "参数错误-<text>不是一个有效的 <base>进制数！" at the first character of the normalised
//   text that is not a digit of the source base (blanks, signs and points included);
// - the normalised text itself when the bases are equal;
// - otherwise the digits in the target base, without leading zeros ("0" for an empty text).
//
// Raises RadixOverflow when the value exceeds 2,147,483,647 and the bases differ, when a
// power, product or sum of the 64-bit floating-point evaluation is no longer finite, or
// when the normalised text is 32,767 bytes or longer in the narrow encoding.
QString 进制转换(const QString &被转换文本, qint16 被转换进制, qint16 转换的进制);
