#pragma once

#include "store_status.h"
#include "tally_read.h"

#include <QByteArray>
#include <QList>
#include <QString>

// 名单.csv: a test's class list, in the folder of its 答卷.csv. A header with the columns 学号
// and 姓名 (in any order, among others of the teacher's), then a student per line in the order
// of the pile of sheets. Read as a spreadsheet saves it: RFC 4180 fields, LF or CR LF, UTF-8
// with or without a byte-order mark, or GB18030 (what a spreadsheet on Chinese Windows writes
// by default). Lines with every field empty are skipped.

struct Student {
    QString id;
    QString name;

    bool operator==(const Student &) const = default;
};

struct ClassListRead {
    // Read, Missing or Failed (with failure), as ReadTallyFile says; Read with badLine set when
    // the list is refused.
    TallyRead::Status status = TallyRead::Status::Missing;
    StoreStatus failure;
    QList<Student> students;
    // The line (from 1) that refuses the list, and what is wrong with it.
    qsizetype badLine = 0;
    QString problem;

    bool refused() const { return status == TallyRead::Status::Failed || badLine > 0; }
};

// The largest 名单.csv read: far beyond any class.
inline constexpr qint64 MaxClassListSize = 4 * 1024 * 1024;

// The path of 名单.csv in folder.
QString ClassListPath(const QString &folder);

// The students of content (status Read), or the line that refuses it.
ClassListRead ParseClassList(const QByteArray &content);
// The list at path; Missing where there is none.
ClassListRead ReadClassList(const QString &path);

// "名单.csv 第 3 行：学号为空", for a list refused.
QString ClassListProblemText(const ClassListRead &read, const QString &shownPath);
