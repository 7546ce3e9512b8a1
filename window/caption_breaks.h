#pragma once

#include <QString>

class QFontMetrics;

// text with a line break put into each of its lines that is wider than width pixels in
// metrics, only after the punctuation between its parts (）, ：, ，), never inside a word: each
// break at the last such place where what comes before it fits. A line with no such place that
// fits stays whole (the label then wraps it as it can).
QString BreakBetweenParts(const QString &text, const QFontMetrics &metrics, int width);
