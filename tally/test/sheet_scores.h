#pragma once

#include "test/answer_sheets.h"

#include <QByteArray>
#include <QStringList>

// The scores of a test keyed whole as CSV, lines ending in CR LF (the score of a sheet: see
// SheetScore): a header (序号, 第1题 … 第N题, 得分), then a line per sheet that stands, its
// number, its answers (empty for 未作答) and its score. Written byte by byte as the sheets
// come, so a test of 100,000 sheets costs no more than its text.
class ScoresCsv {
public:
    explicit ScoresCsv(const QStringList &keys);

    // A sheet's line; nothing for one taken back.
    void add(const SheetRow &row);
    const QByteArray &text() const { return csv_; }
    const QStringList &keys() const { return keys_; }

private:
    QStringList keys_;
    QByteArray csv_;
};
