#pragma once

#include "file_report.h"

#include <QList>
#include <QString>

#include <optional>

// The figures of a test keyed whole, from its sheets.
struct TestReliability {
    QString sheetsPath;
    qint64 sheets = 0;
    TestTotals totals;
    // Why it has no KR-20: fewer than two items with a key, or scores without variance.
    enum class NoKr20 { None, FewKeyedItems, NoVariance };
    NoKr20 noKr20 = NoKr20::None;
};

// Gives each report of an item file of a test keyed whole (one that holds "Sheets", named
// 第N题.ini beside a readable 答卷.csv of at least N items) its correlation with the rest of the
// test and, unless the file holds groups counted by hand, which take precedence, the groups of
// the sheets ranked by score. Returns each such test's reliability, in the order of its first
// item among reports.
QList<TestReliability> AddGroupsFromSheets(QList<FileReport> &reports);

// The figures of the one test whose items every readable report is, for the table's 合计 row;
// nothing when the reports are of no test, of several, or not all of one.
std::optional<TestTotals> TotalsOfOneTest(const QList<FileReport> &reports,
                                          const QList<TestReliability> &tests);
