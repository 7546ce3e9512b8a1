#pragma once

#include <QString>

#include <array>

// Totals and shares as the report, its table, the analyses and the window write them.

// The sum of the counts of A to D.
qint64 TotalOf(const std::array<qint64, 4> &counts);

// count / total in ten-thousandths (hundredths of a percent), halves rounded up, in
// integers. total > 0.
qint64 ShareInTenThousandths(qint64 count, qint64 total);

// A share as the pattern "#00.00%" writes it: count / total in percent, rounded to two
// decimals with halves away from zero, decided on the exact decimal value. total > 0.
QString FormatShare(qint64 count, qint64 total);

// count / total as a decimal fraction, rounded to the report's precision (four decimals,
// halves up), without trailing zeros: "0.25", "0.3333", "1", "0". total > 0.
QString ShareFraction(qint64 count, qint64 total);

// The mean per letter, total / 4, as the pattern "#0.00" writes it.
QString FormatMean(qint64 total);
