// Fuzz target: 进制转换 against a slow reference that follows the converter's contract
// with exact big-integer arithmetic.

#include "radix.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// A non-negative whole number as little-endian 32-bit limbs.
class BigNumber {
public:
    // Zero is held as no limbs at all, which isZero and greaterThan rely on.
    explicit BigNumber(std::uint64_t value = 0) {
        while (value) {
            limbs_.push_back(std::uint32_t(value));
            value >>= 32;
        }
    }
    // Works from the lowest limb up, passing the high half of each product on as the carry. A full
    // limb times a full factor plus a full carry still fits 64 bits. Zero with a zero addend gains
    // no limb.
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t &limb : limbs_) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product);
            carry = product >> 32;
        }
        if (carry)
            limbs_.push_back(std::uint32_t(carry));
    }
    // Long division from the highest limb down: the quotient replaces the number and the remainder
    // is returned, so 255 divided by 16 leaves 15 and returns 15. The divisor must not be zero.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            const std::uint64_t current = (remainder << 32) | *limb;
            *limb = std::uint32_t(current / divisor);
            remainder = current % divisor;
        }
        // High zero limbs are dropped, or isZero would miss a zero and greaterThan would misjudge
        // sizes.
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
        return std::uint32_t(remainder);
    }
    bool isZero() const { return limbs_.empty(); }
    // Without high zero limbs the longer number is the greater; at equal length the highest limb
    // that differs decides.
    bool greaterThan(const BigNumber &other) const {
        if (limbs_.size() != other.limbs_.size())
            return limbs_.size() > other.limbs_.size();
        for (size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i])
                return limbs_[i] > other.limbs_[i];
        }
        return false;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// The largest finite double is (2^53 - 1) * 2^971, built here by 971 doublings.
BigNumber largestDouble() {
    BigNumber value((std::uint64_t(1) << 53) - 1);
    for (int i = 0; i < 971; ++i)
        value.multiplyAdd(2, 0);
    return value;
}

const char16_t alphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                            u"０９ＡＺａｚｇ +-.é\u3000";

// Folds just the characters that the alphabet can yield. Narrowing comes first, so that a
// full-width small letter goes on to be upper-cased: ａ becomes a, then A.
QString referenceNormalised(const QString &text) {
    QString result;
    for (const QChar c : text) {
        char16_t code = c.unicode();
        if (code >= u'０' && code <= u'～')
            code = char16_t(code - u'０' + u'0');
        else if (code == 0x3000)
            code = u' ';
        if (code >= u'a' && code <= u'z')
            code = char16_t(code - u'a' + u'A');
        else if (code == u'é')
            code = u'É';
        result += QChar(code);
    }
    return result;
}

// 99 lies above every valid base, so any other character fails the digit check.
int digitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 10;
    return 99;
}

// The expected result, or nothing where the conversion must overflow.
std::optional<QString> reference(const QString &text, int from, int to) {
    if (from < 2 || from > 36 || to < 2 || to > 36)
        return QStringLiteral("参数错误-进制只能在2-36之间");
    const QString normalised = referenceNormalised(text);
    BigNumber value;
    for (const QChar c : normalised) {
        if (digitValue(c) >= from)
            return QStringLiteral("参数错误-") + normalised + QStringLiteral("不是一个有效的 ") +
                   QString::number(from) + QStringLiteral("进制数！");
        value.multiplyAdd(std::uint32_t(from), std::uint32_t(digitValue(c)));
    }
    if (from == to)
        return normalised;

    // The first power formed is from^(n-1); it must stay a finite double.
    BigNumber power(1);
    for (qsizetype i = 1; i < normalised.size(); ++i)
        power.multiplyAdd(std::uint32_t(from), 0);
    if (power.greaterThan(largestDouble()) || value.greaterThan(BigNumber(2147483647)))
        return std::nullopt;

    QString digits;
    // Runs at least once, so that zero gives the digit 0 rather than an empty text.
    do {
        digits.prepend(QChar(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value.divide(to)]));
    } while (!value.isZero());
    return digits;
}

} // namespace

// Draws two bases and a text, then aborts when the converter and the reference differ, be it in
// the result or in whether the conversion overflows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto base = [&input] {
        return input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(2, 36)
                                   : int(input.ConsumeIntegral<qint16>());
    };
    const int from = base();
    const int to = base();
    const bool zeros = input.ConsumeBool();
    // A long run of zeros reaches the overflow of the powers while the value stays small: in base
    // 2 that takes 1025 characters.
    QString text(zeros ? input.ConsumeIntegralInRange(0, 1100) : 0, u'0');
    while (input.remaining_bytes() > 0) {
        // The array ends in a null character, so its last usable index is its size less 2.
        const auto index = input.ConsumeIntegralInRange<size_t>(0, std::size(alphabet) - 2);
        text += QChar(alphabet[index]);
    }

    const std::optional<QString> expected = reference(text, from, to);
    try {
        const QString result = 进制转换(text, qint16(from), qint16(to));
        if (!expected || result != *expected)
            std::abort();
    } catch (const RadixOverflow &) {
        if (expected)
            std::abort();
    }
    return 0;
}
