#include "share_format.h"

#include <cstdlib>
#include <numeric>

namespace {

// Wide enough for a 64-bit count times 20,000 (a GCC and Clang extension, hence the marker).
__extension__ using Wide = __int128;
__extension__ using UnsignedWide = unsigned __int128;

Wide magnitudeOf(qint64 value) {
    return value < 0 ? -Wide(value) : Wide(value);
}

// hundredths as "<whole>.<two digits>", the whole part padded to minWholeDigits, a minus
// before it when negative (a shared tally whose server holds negative counts).
QString formatHundredths(Wide hundredths, int minWholeDigits) {
    const UnsignedWide magnitude =
        hundredths < 0 ? 0 - static_cast<UnsignedWide>(hundredths) : UnsignedWide(hundredths);
    return (hundredths < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1.%2")
               .arg(quint64(magnitude / 100), minWholeDigits, 10, QChar(u'0'))
               .arg(quint64(magnitude % 100), 2, 10, QChar(u'0'));
}

} // namespace

qint64 TotalOf(const std::array<qint64, 4> &counts) {
    return std::accumulate(counts.begin(), counts.end(), qint64(0));
}

qint64 ShareInTenThousandths(qint64 count, qint64 total) {
    // In 128 bits: a count of a shared tally may be far past what 20,000 times fits in 64.
    // Halves round away from zero, for a negative share as for a positive one.
    const Wide whole = magnitudeOf(total);
    const Wide magnitude = (magnitudeOf(count) * 20000 + whole) / (2 * whole);
    return qint64((count < 0) != (total < 0) ? -magnitude : magnitude);
}

QString FormatShare(qint64 count, qint64 total) {
    return formatHundredths(ShareInTenThousandths(count, total), 2) + u'%';
}

QString FormatMean(qint64 total) {
    return formatHundredths(Wide(total) * 25, 1);
}

QString ShareFraction(qint64 count, qint64 total) {
    const qint64 tenThousandths = ShareInTenThousandths(count, total);
    const qint64 magnitude = std::abs(tenThousandths);
    QString digits = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QChar(u'0'));
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return (tenThousandths < 0 ? QStringLiteral("-") : QString()) +
           QString::number(magnitude / 10000) + (digits.isEmpty() ? QString() : u'.' + digits);
}
