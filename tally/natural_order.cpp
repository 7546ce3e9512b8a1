/*
 * Walks both strings with an index each, because digit runs of equal value can differ in length:
 * "007" and "7" move the indexes by three and by one.
 */
#include "natural_order.h"

namespace {

qsizetype digitRunEnd(const QString &text, qsizetype from) {
    while (from < text.size() && text[from].isDigit())
        ++from;
    return from;
}

} // namespace

bool NaturalLess(const QString &a, const QString &b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            // Numbers compare by their digits without leading zeros: length first.
            QStringView numberA = QStringView(a).sliced(i, endA - i);
            QStringView numberB = QStringView(b).sliced(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.sliced(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.sliced(1);
            // Without leading zeros the longer run is the larger number, so nothing is converted
            // and a long run cannot overflow: "10" comes after "9".
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // At least one string is used up here, and the one with less left comes first: "a" before
    // "a1". "01" and "1" end level, so neither is less.
    return a.size() - i < b.size() - j;
}
