/*
 * Finds the students still to come by joining the ids with a standing sheet and the absent ids,
 * then filtering the class list through that set.
 */
#include "test/next_students.h"

QSet<QString> StudentsWithSheet(const QList<SheetRow> &rows) {
    QSet<QString> with;
    for (const SheetRow &row : rows) {
        // Taking back a student's only sheet therefore puts them back among the next.
        if (!row.takenBack && !row.student.isEmpty())
            with.insert(row.student);
    }
    return with;
}

QList<Student> NextStudents(const QList<Student> &list, const QList<SheetRow> &rows,
                            const QSet<QString> &absent, qsizetype count) {
    QSet<QString> skipped = StudentsWithSheet(rows);
    skipped.unite(absent);
    QList<Student> next = StudentsWithoutSheet(list, skipped);
    // Cut only after filtering: with 3 students left and a count of 5, all 3 are returned.
    if (next.size() > count)
        next.resize(count);
    return next;
}

QList<Student> StudentsWithoutSheet(const QList<Student> &list, const QSet<QString> &withSheet) {
    QList<Student> without;
    for (const Student &student : list) {
        if (!withSheet.contains(student.id))
            without << student;
    }
    return without;
}

QString StudentText(const Student &student) {
    return student.name.isEmpty() ? student.id
                                  : QStringLiteral("%1（%2）").arg(student.name, student.id);
}
