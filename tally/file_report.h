#pragma once

#include <functional>

#include "analysis/group_analysis.h"
#include "report.h"
#include "stacks/verify_pass.h"
#include "store_status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The report of one tally file, read without writing anything.
struct FileReport {
    QString path;
    // The texts the window would show (nothing pending); nothing when the file could not be
    // read.
    std::optional<ReportTexts> texts;
    // Why the file could not be read.
    StoreStatus status;
    // Stored counts that are not base-36 numerals ("B=+5"), which the report reads as 0.
    QStringList badCounts;
    // The file has content but no section of a profile file, or holds a NUL byte: not a tally
    // file (the report reads it as an empty one).
    bool notATally = false;
    // A stored answer key that is not A to D ("Answer=Q"), which the report leaves out.
    std::optional<QString> badKey;
    // The figures of the file's second passes, when a stack of it was verified.
    std::optional<VerifyFigures> verified;
    // Kelley's groups of the item: counted by hand into the file's "Groups", or taken from the
    // sheets of the test it is an item of (see AddGroupsFromSheets), as its texts have them.
    std::optional<GroupCounts> groups;
    enum class GroupSource { Hand, Sheets };
    GroupSource groupSource = GroupSource::Hand;
    // For an item of a test keyed whole: its correlation with the rest of the test, when the
    // sheets give one.
    std::optional<double> itemRest;
    // And the test's KR-20 without it.
    std::optional<double> kr20WithoutItem;
    // The file holds "Sheets": it is an item of a test keyed whole.
    bool inTest = false;
};

// The report of the tally file at path, as RefreshReport builds it, with a missing key read
// as its default and nothing written. A missing file, or one that cannot be read as a tally
// file (see ReadTallyFile), gives no texts and the reason. The file is read through a store of
// its own, so nothing of the store in use (its batch, what its reads last saw) changes.
// sheets: see RefreshReport.
FileReport ReportOfFile(const QString &path,
                        const std::optional<SheetFigures> &sheets = std::nullopt);

// The summary of many tally files: a header row, then a row for each readable file, in the
// order given, with its name as given, the counts of A to D, the total, the four shares as
// decimal fractions (empty for a total of 0), the mean, and the item analysis: 正确答案,
// 正确率 (a decimal fraction, empty without a key or answers), where a file is an item of a
// test 未作答 (its sheets without an answer), and 提示 (the reasons as describe
// words them, joined by "；"). Numbers use "." as the decimal mark. With total, a last row 合计:
// the counts and the total added up, the shares and the mean of those sums, and as 正确率 the
// correct answers of every keyed file over all their answers. When a file of the table had a
// stack verified, three more columns: 核对张数 (the sheets keyed twice), 录入失误 (the first
// operator's slips found) and 错误率 (a decimal fraction of the sheets), empty for the others;
// 合计 adds them up.
//
// With test, the files are the items of that one test, and 合计 says the test's figures: the
// group sizes of its sheets (not summed, and the groups' letters left empty: they add up over
// items with other keys), the shares pooled over its items, the mean D, as 平均 the mean score,
// and a column 信度（KR-20）, empty where the test has none.
struct TestTotals {
    std::optional<double> kr20;
    // The mean score of the sheets that stand.
    double meanScore = 0;
    // How many sheets each group the sheets give has.
    qint64 upperSize = 0;
    qint64 lowerSize = 0;
};
QList<QStringList>
SummaryTable(const QList<FileReport> &reports, bool total,
             const std::function<QStringList(const QList<ItemReason> &reasons)> &describe,
             const std::optional<TestTotals> &test = std::nullopt);
