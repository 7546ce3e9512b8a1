#pragma once

#include "file_report.h"
#include "test/score_histogram.h"
#include "test/score_summary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>

// What a printed report of a test (or of tally files counted by hand) says, every figure as
// the CSV tables of --report --csv --total, --scores and --distribution give it: taken from
// those tables, never worked out again for the page.

// One item's line of the item table, and its groups for the distractors.
struct ReportItem {
    QString name;
    QString key;
    // The counts of A to D, and which of them the key holds.
    std::array<QString, 4> counts;
    // Their shares of the answers, as decimal fractions (empty for none).
    std::array<QString, 4> shares;
    std::array<bool, 4> keyed{};
    QString unanswered;
    QString difficulty;
    QString discrimination;
    QString itemRest;
    QString reliabilityWithout;
    QString flags;
    // Kelley's groups: their sizes and each option's count in them; nothing without groups.
    struct Groups {
        qint64 upper = 0;
        qint64 lower = 0;
        std::array<qint64, 4> upperCounts{};
        std::array<qint64, 4> lowerCounts{};
    };
    std::optional<Groups> groups;
};

struct ReportContent {
    // The test's folder name, or "手工统计" for files; the header's second line.
    QString title;
    QString header;
    // For a test: its scores' summary (none without a sheet that stands), reliability and
    // standard error as printed ("—" where there is none), and distribution.
    bool test = false;
    std::optional<ScoreSummary> summary;
    QString reliability;
    QString measurementError;
    QList<ScoreBand> distribution;
    QList<ReportItem> items;
    // The class list (or the sheets' scores without one): its header and rows.
    QStringList studentsHeader;
    QList<QStringList> students;
    // For files: which figures need sheets.
    QString needsSheets;
};

// The content of the report of the test in folder, dated today; why not, when it cannot be read.
std::variant<ReportContent, QString> ContentOfTest(const QString &folder);
// The content of the report of the tally files at paths, in their order; why not, naming the
// first that cannot be read.
std::variant<ReportContent, QString> ContentOfFiles(const QStringList &paths);
// The same of the files' reports, read already (see ReportOfFile).
ReportContent ContentOfReports(const QList<FileReport> &reports);

// The columns of a test's item table, on screen and on paper: 题号, 正确答案, A–D, 未作答, 正确率,
// 区分度, 题总相关, 删除该题后信度, 提示.
QStringList ItemTableHeader();

// The items of an item table (see SummaryTable): a line per row between the header and 合计;
// names: each row's name on the page.
QList<ReportItem> ItemsOfTable(const QList<QStringList> &table, const QStringList &names);
