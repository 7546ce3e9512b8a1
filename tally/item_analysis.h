#pragma once

#include <QString>
#include <QStringList>

#include <array>

// What the counts of one item say about it, given its answer key.
struct ItemAnalysis {
    QString key;
    qint64 correct = 0;
    qint64 total = 0;
    // The reasons to look at the item again, in order (提示): a distractor that drew more
    // answers than every key letter, a share of correct answers below random guessing, a
    // distractor that drew almost nobody (under 5 %), or all answers correct. Only from 10
    // answers on; shares are compared as the report shows them, rounded to 0.01 %.
    QStringList reasons;
};

// The analysis of counts (A to D) against key (normalized, not empty).
ItemAnalysis AnalyzeItem(const std::array<qint64, 4> &counts, const QString &key);

// "正确率：33.33%（正确答案：B）", the share formatted as the report's shares are;
// "正确率：—（正确答案：B）" for a total of 0.
QString CorrectShareLine(const ItemAnalysis &analysis);

// The share of correct answers as a decimal fraction to 4 places ("0.3333"), empty for a
// total of 0.
QString CorrectShareFraction(const ItemAnalysis &analysis);
