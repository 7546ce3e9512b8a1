#pragma once

#include "test/answer_sheets.h"
#include "test/class_list.h"
#include "test/score_histogram.h"

#include <QByteArray>
#include <QStringList>

// The scores of a test keyed whole as CSV, lines ending in CR LF (the marks of a sheet: see
// MarksOf). Written byte by byte as the sheets come, so a test of 100,000 sheets costs no more
// than its text.

// A header (序号, 第1题 … 第N题, 得分, 正确, 错误, 未作答, 满分, 得分率, 名次; with students,
// 学号 and 姓名 after 序号), then a line per sheet that stands: its number, its student, its
// answers (empty for 未作答), its marks, its score over the full marks (empty without a keyed
// item) and its rank among the sheets of ranks; then a line per listed student without one.
class ScoresCsv {
public:
    ScoresCsv(const QStringList &keys, const ScoreHistogram &ranks, bool withStudents = false);

    // Room for sheets lines of items answers made at once, so that the text is never moved as
    // it grows: a large test's scores are its largest part.
    void reserve(qint64 sheets, int items);
    // A sheet's line; nothing for one taken back.
    void add(const SheetRow &row);
    // The line of a student of the class list without a sheet: 得分 says 缺考, nothing else.
    void addAbsent(const Student &student);
    const QByteArray &text() const { return csv_; }

private:
    void addStudent(const QString &id, const QString &name);

    QStringList keys_;
    const ScoreHistogram &ranks_;
    bool withStudents_;
    QByteArray csv_;
};

// The distribution of the scores: 分数, 人数, 累计人数 (at or below), 百分等级 (in per cent, two
// decimals), a line per score from the full marks down.
QByteArray DistributionCsv(const ScoreHistogram &histogram);
