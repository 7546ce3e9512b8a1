#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// One reason to look at an item again (worded for people by DescribeReason, above tally/).
struct ItemReason {
    enum class Kind {
        DistractorAboveKey,     // letter drew more answers than every key letter
        BelowGuessing,          // the share of correct answers is below percent (25 a key letter)
        DistractorAlmostNobody, // letter drew under 5 % of the answers
        AllCorrect,             // every answer is correct
        LowDiscrimination,      // the groups' D is below 0.20
        NegativeDiscrimination, // the groups' D is below 0
        DistractorDrawsUpper,   // letter, a wrong option, draws more of the upper group
        AnswersOverSize,        // a group has more answers than its number of sheets
        LowItemTotal,           // the item's correlation with the rest of the test is below 0.20
    };
    Kind kind;
    QChar letter;
    int percent = 0;

    bool operator==(const ItemReason &) const = default;
};

// What the counts of one item say about it, given its answer key.
struct ItemAnalysis {
    QString key;
    qint64 correct = 0;
    // What 正确率 is over: the answers, or for an item of a test keyed whole the sheets that
    // stand, 未作答 counting as wrong.
    qint64 total = 0;
    // For an item of a test: the sheets that stand without an answer to it.
    std::optional<qint64> unanswered;
    // The reasons to look at the item again, in order (提示): a distractor that drew more
    // answers than every key letter, a share of correct answers below random guessing, a
    // distractor that drew almost nobody (under 5 %), or all answers correct. Only from 10
    // answers on; shares are compared as the report shows them, rounded to 0.01 %.
    QList<ItemReason> reasons;
};

// The answers of counts (A to D) that are correct for key (see IsCorrectAnswer).
qint64 CorrectCount(const std::array<qint64, 4> &counts, const QString &key);

// The analysis of counts (A to D) against key (normalized, not empty). With sheets, the item
// is one of a test whose sheets that stand are that many: its shares are over them, the
// sheets beyond its answers 未作答, as the test's scores count them; every reason is judged on
// that base.
ItemAnalysis AnalyzeItem(const std::array<qint64, 4> &counts, const QString &key,
                         std::optional<qint64> sheets = std::nullopt);

// "正确率：33.33%（正确答案：B）", the share formatted as the report's shares are;
// "正确率：—（正确答案：B）" for a total of 0; for an item of a test, with its 未作答
// ("正确率：57.30%（正确答案：C；未作答 171）").
QString CorrectShareLine(const ItemAnalysis &analysis);

// The share of correct answers as a decimal fraction to 4 places ("0.3333"), empty for a
// total of 0.
QString CorrectShareFraction(const ItemAnalysis &analysis);
