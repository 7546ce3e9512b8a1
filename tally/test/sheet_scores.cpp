/*
 * Builds two CSV texts as UTF-8 bytes: the sheets' scores and the distribution of the scores.
 * ScoresCsv writes its header when constructed, then add and addAbsent append one line each, and
 * text() gives what has been written so far. A rank is looked up at the moment a line is written,
 * so the histogram must already hold all the standing sheets before the first add. It is kept by
 * reference and must outlive the ScoresCsv.
 */
#include "test/sheet_scores.h"

#include "analysis/group_analysis.h"
#include "csv_records.h"
#include "test/sheet_rules.h"

ScoresCsv::ScoresCsv(const QStringList &keys, const ScoreHistogram &ranks, bool withStudents)
    : keys_(keys)
    , ranks_(ranks)
    , withStudents_(withStudents)
    , csv_(QByteArrayLiteral("序号")) {
    if (withStudents)
        csv_ += QStringLiteral(",学号,姓名").toUtf8();
    for (qsizetype item = 1; item <= keys.size(); ++item)
        csv_ += ",第" + QByteArray::number(item) + "题";
    csv_ += QStringLiteral(",得分,正确,错误,未作答,满分,得分率,名次\r\n").toUtf8();
}

void ScoresCsv::reserve(qint64 sheets, int items) {
    // A line: the number, a comma and a letter per item, seven figures, CR LF; its student's
    // fields are rare enough to grow into.
    csv_.reserve(csv_.size() + sheets * (items * 2 + 48));
}

void ScoresCsv::add(const SheetRow &row) {
    if (row.takenBack)
        return;
    csv_ += QByteArray::number(row.number);
    addStudent(row.student, row.name);
    // Answers are A–D or a space, so each is one byte of UTF-8.
    for (const QChar answer : row.answers) {
        // The comma comes before each answer, so a blank still leaves an empty field. There is a
        // field per character of the answers but a heading per key; the columns line up only when
        // both have the same length.
        csv_ += ',';
        if (answer != u' ')
            csv_ += char(answer.unicode());
    }
    const SheetMarks marks = MarksOf(row, keys_);
    // An item is worth one point, so correct fills both 得分 and 正确.
    for (const int figure :
         {marks.correct, marks.correct, marks.wrong, marks.unanswered, marks.fullMarks()})
        csv_ += ',' + QByteArray::number(figure);
    csv_ += ',';
    // Without a keyed item the field stays empty, which also avoids a division by zero.
    if (marks.fullMarks() > 0)
        csv_ += DecimalFraction(double(marks.correct) / marks.fullMarks()).toUtf8();
    csv_ += ',' + QByteArray::number(ranks_.rankOf(marks.correct)) + "\r\n";
}

void ScoresCsv::addAbsent(const Student &student) {
    addStudent(student.id, student.name);
    // The sheet number is left empty: the line starts with addStudent's comma. Then come a comma
    // per item and seven figure fields, of which 缺考 is the first, to match the header.
    csv_ += QByteArray(keys_.size(), ',') + QStringLiteral(",缺考,,,,,,\r\n").toUtf8();
}

void ScoresCsv::addStudent(const QString &id, const QString &name) {
    if (withStudents_)
        csv_ += ',' + CsvFieldText(id.toUtf8()) + ',' + CsvFieldText(name.toUtf8());
}

QByteArray DistributionCsv(const ScoreHistogram &histogram) {
    QByteArray csv = QStringLiteral("分数,人数,累计人数,百分等级\r\n").toUtf8();
    for (const ScoreBand &band : histogram.bands())
        csv += QByteArray::number(band.score) + ',' + QByteArray::number(band.sheets) + ',' +
               QByteArray::number(band.cumulative) + ',' +
               QByteArray::number(band.percentileRank, 'f', 2) + "\r\n";
    return csv;
}
