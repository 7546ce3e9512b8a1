#include "test/sheet_scores.h"

#include "test/sheet_rules.h"

QList<QStringList> ScoreTable(const QList<SheetRow> &rows, const QStringList &keys) {
    QStringList header{QStringLiteral("序号")};
    for (qsizetype item = 1; item <= keys.size(); ++item)
        header << QStringLiteral("第%1题").arg(item);
    header << QStringLiteral("得分");
    QList<QStringList> table{header};
    for (const SheetRow &row : StandingSheets(rows)) {
        QStringList fields{QString::number(row.number)};
        for (const QChar answer : row.answers)
            fields << (answer == u' ' ? QString() : QString(answer));
        fields << QString::number(SheetScore(row, keys));
        table << fields;
    }
    return table;
}
