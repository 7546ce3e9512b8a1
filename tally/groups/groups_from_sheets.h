#pragma once

#include "file_report.h"

#include <QList>
#include <QString>

#include <optional>

// The reliability of a test keyed whole, from its sheets.
struct TestReliability {
    QString sheetsPath;
    qint64 sheets = 0;
    std::optional<double> kr20;
};

// Gives each report of an item file of a test keyed whole (one that holds "Sheets", named
// 第N题.ini beside a readable 答卷.csv of at least N items) its correlation with the rest of the
// test and, unless the file holds groups counted by hand, which take precedence, the groups of
// the sheets ranked by score. Returns each such test's reliability, in the order of its first
// item among reports.
QList<TestReliability> AddGroupsFromSheets(QList<FileReport> &reports);
