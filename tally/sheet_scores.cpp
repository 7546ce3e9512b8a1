/*
 * Scores answer sheets against a key per item, and makes from the scores a table and the mean and
 * deviation. ScoreTable and ScoreFiguresOf both skip the sheets taken back and take each score
 * from SheetScore, so they agree on what counts.
 */
#include "sheet_scores.h"

#include <algorithm>
#include <cmath>

qsizetype KeyedItems(const QStringList &keys) {
    return std::count_if(keys.cbegin(), keys.cend(),
                         [](const QString &key) { return !key.isEmpty(); });
}

int SheetScore(const SheetRow &row, const QStringList &keys) {
    int score = 0;
    for (qsizetype item = 0; item < row.answers.size() && item < keys.size(); ++item) {
        const QChar answer = row.answers[item];
        // An empty key contains no letter, so an item without one adds nothing.
        if (answer != u' ' && keys[item].contains(answer))
            ++score;
    }
    return score;
}

QList<QStringList> ScoreTable(const QList<SheetRow> &rows, const QStringList &keys) {
    QStringList header{QStringLiteral("序号")};
    for (qsizetype item = 1; item <= keys.size(); ++item)
        header << QStringLiteral("第%1题").arg(item);
    header << QStringLiteral("得分");
    QList<QStringList> table{header};
    for (const SheetRow &row : rows) {
        if (row.takenBack)
            continue;
        QStringList fields{QString::number(row.number)};
        // The header has a column per key and a row one per answer, so they line up only when both
        // lengths agree.
        for (const QChar answer : row.answers)
            fields << (answer == u' ' ? QString() : QString(answer));
        fields << QString::number(SheetScore(row, keys));
        table << fields;
    }
    return table;
}

ScoreFigures ScoreFiguresOf(const QList<SheetRow> &rows, const QStringList &keys) {
    ScoreFigures figures;
    double sum = 0;
    double squares = 0;
    for (const SheetRow &row : rows) {
        if (row.takenBack)
            continue;
        const double score = SheetScore(row, keys);
        ++figures.sheets;
        sum += score;
        squares += score * score;
    }
    // Without a sheet the divisions below would be 0 / 0.
    if (figures.sheets == 0)
        return figures;
    figures.mean = sum / double(figures.sheets);
    // Rounding can bring the difference just below 0 when the scores are equal, and sqrt would
    // then give NaN.
    figures.deviation =
        std::sqrt(std::max(0.0, squares / double(figures.sheets) - figures.mean * figures.mean));
    return figures;
}
