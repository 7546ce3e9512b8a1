#pragma once

#include "file_report.h"
#include "groups/sheet_groups.h"
#include "test/answer_sheets.h"
#include "test/test_figures.h"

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

// What the sheets of a test give any of its items (see SheetFigures), the scores and the
// groups worked out once: each item's then costs one pass over the sheets, so a view that
// shows one item pays for that one, and all of them grow with sheets × items.
class TestSheetFigures {
public:
    TestSheetFigures(const QList<SheetRow> &rows, const QStringList &keys);
    SheetFigures of(int item) const;
    const SheetGroups &groups() const { return groups_; }

private:
    QList<SheetRow> rows_;
    SheetGroups groups_;
    ItemRestCorrelations correlations_;
    qint64 standing_;
};

// What the sheets of its test give the item file at path, which holds content: one that holds
// "Sheets", named 第N题.ini beside a readable 答卷.csv of at least N items; nothing for any
// other file (which costs no more than a look at content).
std::optional<SheetFigures> SheetFiguresOfItem(const QString &path, const QByteArray &content);

// Makes each report of an item file of a test (as SheetFiguresOfItem has it) again with what
// the sheets give it: 正确率 over the sheets, the groups of the sheets ranked by score unless
// the file holds groups counted by hand, which take precedence, and its correlation with the
// rest. Each test's sheets are read once. Returns each such test's figures, in the order of its
// first item among reports.
QList<TestReliability> AddGroupsFromSheets(QList<FileReport> &reports);

// The figures of the one test whose items every readable report is, for the table's 合计 row;
// nothing when the reports are of no test, of several, or not all of one.
std::optional<TestTotals> TotalsOfOneTest(const QList<FileReport> &reports,
                                          const QList<TestReliability> &tests);
