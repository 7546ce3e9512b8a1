#pragma once

#include "test/answer_sheets.h"
#include "test/class_list.h"

#include <QList>
#include <QSet>
#include <QString>

// Whose the next sheets are: the students of the list, in its order, who have no sheet that
// stands (a row not taken back with their 学号) and are not marked absent.

// The students the next count sheets belong to, in order; fewer (none) where the list runs out:
// those sheets belong to no one.
QList<Student> NextStudents(const QList<Student> &list, const QList<SheetRow> &rows,
                            const QSet<QString> &absent, qsizetype count);

// The 学号 of the rows that stand.
QSet<QString> StudentsWithSheet(const QList<SheetRow> &rows);
// The students of list whose 学号 is not among withSheet: a score table's 缺考.
QList<Student> StudentsWithoutSheet(const QList<Student> &list, const QSet<QString> &withSheet);

// The student as the window's line shows them: "张三（2023012）", the 学号 alone without a name.
QString StudentText(const Student &student);
