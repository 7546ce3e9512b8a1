#pragma once

#include "test/answer_sheets.h"

#include <QList>
#include <QString>
#include <QStringList>

// The scores of a test keyed whole, as a table (the score of a sheet: see SheetScore).

// The table of the sheets that stand: a header (序号, 第1题 … 第N题, 得分), then a row per
// sheet, its number, its answers (empty for 未作答) and its score.
QList<QStringList> ScoreTable(const QList<SheetRow> &rows, const QStringList &keys);
