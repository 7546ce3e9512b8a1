#pragma once

#include "store_status.h"
#include "test/answer_sheets.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// What an item file of a test keyed whole has counted of 答卷.csv, in a section "Sheets" of its
// own, which the Windows program ignores: "Last", the number of the last sheet it has counted,
// and "Undone", the sheets up to it whose answers it has taken back (numbers in order, joined by
// commas; no key while there are none). With these the file can be brought to any 答卷.csv, as
// often as needed: a row counted once stays counted once.

inline constexpr QByteArrayView SheetsSection{"Sheets"};

struct SheetsCounted {
    qint64 last = 0;
    QList<qint64> undone;

    bool operator==(const SheetsCounted &) const = default;
};

// The section as content holds it; nothing without one, or with a "Last" that is not a decimal
// number (a hand edit), which counts as none.
std::optional<SheetsCounted> ReadSheetsCounted(QByteArrayView content);

// Inside a change of the item file of item (from 0): brings its count to rows. A row after
// "Last" is counted unless taken back; a row up to it is counted, or taken back, where its
// 状态 and "Undone" differ. A file without the section has counted every row up to
// countedBefore (a tally kept before the test, or made for it) and nothing after. Counting a
// row for the first time raises [Statistics] and moves [Memory] by its letters, as typed
// answers would; a take back lowers the counts and a put back raises them again, both leaving
// [Memory]; 未作答 changes neither. Returns the change's status; on one that is not Ok nothing
// is counted.
StoreStatus CountSheets(const QList<SheetRow> &rows, int item, qint64 countedBefore);
