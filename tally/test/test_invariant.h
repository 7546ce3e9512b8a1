#pragma once

#include "test/answer_sheets.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

// The invariant of a test folder: an item file never counts a sheet that 答卷.csv lacks. Its
// "Sheets" section (see sheets_counted.h) says it has counted every sheet up to "Last" but
// those in "Undone"; each of them must be a row of 答卷.csv. A file that breaks it was kept
// beside another 答卷.csv (an older one restored, one deleted, a row removed by hand), and
// counting on would give numbers it has counted already to new sheets, which it would then
// never count.

struct SheetCountedWithoutRow {
    // The sheet the item file counts that 答卷.csv lacks: its "Last" where that is past the
    // last row, otherwise the first such number.
    qint64 sheet = 0;
    // Whether that sheet is past the last row; the rows 答卷.csv has.
    bool pastLastRow = false;
    qsizetype rows = 0;
};

// The first breach of the invariant by the item file content against rows (numbered in
// increasing order, as 答卷.csv holds them); nothing when it holds, or when the file has no
// "Sheets" section (it has counted none of the rows, or was kept before the test).
std::optional<SheetCountedWithoutRow> FindSheetCountedWithoutRow(QByteArrayView content,
                                                                 const QList<SheetRow> &rows);
