#pragma once

#include <QString>

#include <optional>

// The whole of a test keyed whole as one workbook a spreadsheet opens: the sheets 题目分析 (the
// table of --report --csv --total over its items), 成绩 (--scores), 分数分布 (--distribution)
// and 答卷 (答卷.csv as it stands), numbers written as numbers and each header row frozen.
// Written to a temporary name beside path, flushed and renamed over it, so that a crash leaves
// path as it was; each sheet is written row by row, in memory that does not grow with the test.

// A sheet may hold at most this many rows, its header included, as every spreadsheet does.
inline constexpr qint64 MaxWorkbookRows = 1048576;

// Writes the test in folder to path; nothing on success, otherwise why nothing was written.
std::optional<QString> WriteTestWorkbook(const QString &folder, const QString &path);

// The same tables but 答卷 (already a CSV file of the folder) as CSV files a spreadsheet opens
// (UTF-8 with a byte-order mark): 题目分析 at path, 成绩 and 分数分布 beside it, named after it
// (测验.csv, 测验-成绩.csv, 测验-分数分布.csv), each replaced durably; nothing on success,
// otherwise why (the files written before the failure stay).
std::optional<QString> WriteTestCsvFiles(const QString &folder, const QString &path);
