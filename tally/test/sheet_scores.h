#pragma once

#include "test/answer_sheets.h"
#include "test/score_histogram.h"

#include <QByteArray>
#include <QStringList>

// The scores of a test keyed whole as CSV, lines ending in CR LF (the marks of a sheet: see
// MarksOf). Written byte by byte as the sheets come, so a test of 100,000 sheets costs no more
// than its text.

// A header (序号, 第1题 … 第N题, 得分, 正确, 错误, 未作答, 满分, 得分率, 名次), then a line per
// sheet that stands: its number, its answers (empty for 未作答), its marks, its score over the
// full marks (empty without a keyed item) and its rank among the sheets of ranks.
class ScoresCsv {
public:
    ScoresCsv(const QStringList &keys, const ScoreHistogram &ranks);

    // A sheet's line; nothing for one taken back.
    void add(const SheetRow &row);
    const QByteArray &text() const { return csv_; }

private:
    QStringList keys_;
    const ScoreHistogram &ranks_;
    QByteArray csv_;
};

// The distribution of the scores: 分数, 人数, 累计人数 (at or below), 百分等级 (in per cent, two
// decimals), a line per score from the full marks down.
QByteArray DistributionCsv(const ScoreHistogram &histogram);
