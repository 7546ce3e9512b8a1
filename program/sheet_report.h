#pragma once

#include "command_output.h"
#include "file_report.h"

#include <QByteArray>
#include <QStringList>

// --report --csv --scores FOLDER: a row per sheet of the folder's 答卷.csv that is not taken
// back, with its marks and rank (see ScoresCsv), and on standard error how many items have a
// key; 1 when 答卷.csv is missing or cannot be read.
CommandOutput ScoresOfTest(const QString &folder);
// --report --csv --distribution FOLDER: the distribution of those scores (see DistributionCsv),
// with the same line on standard error and the same failures.
CommandOutput DistributionOfTest(const QString &folder);
// Both from one read of 答卷.csv: what --scores prints, and the distribution's CSV (empty when
// the scores failed).
struct TestScoreTables {
    CommandOutput scores;
    QByteArray distribution;
};
TestScoreTables ScoreTablesOfTest(const QString &folder);

// The table of --report --csv --total over the items files of the test in folder, of items
// items, in their order: its rows with their sheets' figures, then 合计 with the test's.
QList<QStringList> TestItemsTable(const QString &folder, int items);

// What --report adds for the tests that the reported files belong to (files that hold "Sheets"
// in a folder with 答卷.csv): a line per folder with its sheets, their mean score, its
// standard deviation and the test's KR-20. Empty when none does.
QByteArray TestLines(const QList<FileReport> &reports);
