/*
 * Turns sheets and answer keys into counts, scores and marks. AnsweredCorrectly decides a single
 * item, and both SheetScore and MarksOf build on it, so a sheet's score and its correct mark
 * follow the same rule. StandingSheets and StandingCount leave out rows taken back, whereas the
 * functions given a single row do not look at that flag.
 */
#include "test/sheet_rules.h"

#include "answer_key.h"

#include <algorithm>

QList<SheetRow> StandingSheets(const QList<SheetRow> &rows) {
    QList<SheetRow> standing;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(standing),
                 [](const SheetRow &row) { return !row.takenBack; });
    return standing;
}

qsizetype StandingCount(const QList<SheetRow> &rows) {
    return std::count_if(rows.cbegin(), rows.cend(),
                         [](const SheetRow &row) { return !row.takenBack; });
}

QString RecordedSheetsText(const QList<SheetRow> &rows) {
    const qsizetype standing = StandingCount(rows);
    const QString text = QStringLiteral("已录 %1 张").arg(standing);
    return standing == rows.size()
               ? text
               : text + QStringLiteral("（撤销 %1 张）").arg(rows.size() - standing);
}

qsizetype KeyedItems(const QStringList &keys) {
    return std::count_if(keys.cbegin(), keys.cend(),
                         [](const QString &key) { return !key.isEmpty(); });
}

// The length is tested first because the answers may not be indexed past their end; value() gives
// an empty key past the end of keys. item must not be negative.
bool AnsweredCorrectly(const SheetRow &row, const QStringList &keys, int item) {
    return item < row.answers.size() && IsCorrectAnswer(row.answers[item], keys.value(item));
}

int SheetScore(const SheetRow &row, const QStringList &keys) {
    int score = 0;
    for (int item = 0; item < keys.size(); ++item)
        score += AnsweredCorrectly(row, keys, item) ? 1 : 0;
    return score;
}

SheetMarks MarksOf(const SheetRow &row, const QStringList &keys) {
    SheetMarks marks;
    for (int item = 0; item < keys.size(); ++item) {
        // Items without a key enter none of the three counts, so fullMarks() comes to
        // KeyedItems(keys).
        if (keys[item].isEmpty())
            continue;
        // With keys A, B, C, D the answers AB give 2 correct and 2 unanswered: items 2 and 3 lie
        // past the end, which is tested before the answer is read.
        if (AnsweredCorrectly(row, keys, item))
            ++marks.correct;
        else if (item >= row.answers.size() || row.answers[item] == u' ')
            ++marks.unanswered;
        else
            ++marks.wrong;
    }
    return marks;
}
