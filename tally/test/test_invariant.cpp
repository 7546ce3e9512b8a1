#include "test/test_invariant.h"

#include "test/sheets_counted.h"

#include <QSet>

#include <algorithm>

std::optional<SheetCountedWithoutRow> FindSheetCountedWithoutRow(QByteArrayView content,
                                                                 const QList<SheetRow> &rows) {
    const std::optional<SheetsCounted> counted = ReadSheetsCounted(content);
    if (!counted || counted->last == 0)
        return std::nullopt;
    const qint64 lastRow = rows.isEmpty() ? 0 : rows.last().number;
    if (counted->last > lastRow)
        return SheetCountedWithoutRow{counted->last, true, rows.size()};
    // Every number from 1 to "Last" is a row or was taken back; rows are few enough to walk,
    // while "Last" (a hand edit) may be any number.
    QSet<qint64> present;
    for (const SheetRow &row : rows)
        present.insert(row.number);
    for (const qint64 number : counted->undone)
        present.insert(number);
    qint64 expected = 1;
    QList<qint64> numbers(present.cbegin(), present.cend());
    std::sort(numbers.begin(), numbers.end());
    for (const qint64 number : numbers) {
        if (number > counted->last)
            break;
        if (number < expected)
            continue;
        if (number > expected)
            return SheetCountedWithoutRow{expected, false, rows.size()};
        ++expected;
    }
    if (expected <= counted->last)
        return SheetCountedWithoutRow{expected, false, rows.size()};
    return std::nullopt;
}
