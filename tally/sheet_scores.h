#pragma once

#include "answer_sheets.h"

#include <QList>
#include <QString>
#include <QStringList>

// The scores of a test keyed whole: each sheet's correct answers over the items that have a
// key (an answer is correct when its letter is one of the item's key; 未作答 is wrong).

// How many of keys are keys (not empty): the items a score counts.
qsizetype KeyedItems(const QStringList &keys);

// The score of row, given a key per item (empty for an item without one).
int SheetScore(const SheetRow &row, const QStringList &keys);

// The table of the sheets not taken back: a header (序号, 第1题 … 第N题, 得分), then a row per
// sheet, its number, its answers (empty for 未作答) and its score.
QList<QStringList> ScoreTable(const QList<SheetRow> &rows, const QStringList &keys);

struct ScoreFigures {
    qint64 sheets = 0;
    double mean = 0;
    // The standard deviation over the sheets (the sum of squares divided by their number).
    double deviation = 0;
};

// The figures of the sheets not taken back.
ScoreFigures ScoreFiguresOf(const QList<SheetRow> &rows, const QStringList &keys);
