#pragma once

#include <QString>

class QFontMetrics;

// text with a line break put into each of its lines that is wider than width pixels in
// metrics, by the composed texts' rule (see BreakLine): each break at the last place where what
// comes before it fits.
QString BreakBetweenParts(const QString &text, const QFontMetrics &metrics, int width);
