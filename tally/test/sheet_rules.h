#pragma once

#include "test/answer_sheets.h"

#include <QList>
#include <QStringList>

// The rules every figure of a test keyed whole is made by: the scores, the groups taken from
// them, each item's correlation with the rest and the test's reliability, in the window, the
// report and the CSV alike.

// The sheets that stand: those not taken back, in order.
QList<SheetRow> StandingSheets(const QList<SheetRow> &rows);
// How many sheets stand.
qsizetype StandingCount(const QList<SheetRow> &rows);

// What the test holds, as the window's line says it: "已录 36 张", and "（撤销 1 张）" after it
// when sheets were taken back.
QString RecordedSheetsText(const QList<SheetRow> &rows);

// How many of keys are keys (not empty): the items a score counts.
qsizetype KeyedItems(const QStringList &keys);

// Whether row answered item (from 0) correctly, given a key per item (empty for an item
// without one): see IsCorrectAnswer. An item past the row's answers is 未作答.
bool AnsweredCorrectly(const SheetRow &row, const QStringList &keys, int item);

// The score of row: its correct answers over the items with a key.
int SheetScore(const SheetRow &row, const QStringList &keys);

// What row did on the items with a key: answered correctly (its score), answered otherwise, or
// left 未作答; the three add up to the full marks, the keyed items.
struct SheetMarks {
    int correct = 0;
    int wrong = 0;
    int unanswered = 0;

    int fullMarks() const { return correct + wrong + unanswered; }
    bool operator==(const SheetMarks &) const = default;
};
SheetMarks MarksOf(const SheetRow &row, const QStringList &keys);
