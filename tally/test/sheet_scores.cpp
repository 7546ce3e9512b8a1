#include "test/sheet_scores.h"

#include "test/sheet_rules.h"

ScoresCsv::ScoresCsv(const QStringList &keys)
    : keys_(keys)
    , csv_(QByteArrayLiteral("序号")) {
    for (qsizetype item = 1; item <= keys.size(); ++item)
        csv_ += ",第" + QByteArray::number(item) + "题";
    csv_ += ",得分\r\n";
}

void ScoresCsv::add(const SheetRow &row) {
    if (row.takenBack)
        return;
    csv_ += QByteArray::number(row.number);
    // Answers are A–D or a space, so each is one byte of UTF-8.
    for (const QChar answer : row.answers) {
        csv_ += ',';
        if (answer != u' ')
            csv_ += char(answer.unicode());
    }
    csv_ += ',' + QByteArray::number(SheetScore(row, keys_)) + "\r\n";
}
