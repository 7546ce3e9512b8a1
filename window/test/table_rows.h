#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A table's rows as TableWindow shows them.
struct TableRows {
    QString above;
    QStringList header;
    QList<QStringList> rows;
    QList<bool> tinted;
};

// 各题一览's rows from the table of --report --csv --total over a test's items (see
// TestItemsTable): 题号, 正确答案, A–D, 未作答, 正确率, 区分度, 题总相关, 删除该题后信度, 提示, a
// row per item, tinted where it has hints; the line above gives the test's KR-20.
TableRows ItemsRowsOf(const QList<QStringList> &summary);

// 成绩一览's rows from the CSV of --scores: each sheet's 序号, 得分, 正确, 错误, 未作答, 满分,
// 得分率 and 名次, its answers left out; the line above gives the sheets and the full marks.
TableRows ScoresRowsOf(const QByteArray &scoresCsv);
