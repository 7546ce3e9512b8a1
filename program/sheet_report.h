#pragma once

#include "command_output.h"
#include "file_report.h"
#include "test/score_histogram.h"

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
    // The distribution's lines, as DistributionCsv writes them, and the test's items.
    QList<ScoreBand> bands;
    int items = 0;
};
TestScoreTables ScoreTablesOfTest(const QString &folder);

// The table of --report --csv --total over the items files of the test in folder, of items
// items, in their order: its rows with their sheets' figures, then 合计 with the test's.
QList<QStringList> TestItemsTable(const QString &folder, int items);
// The same table over the reports of tally files (see ReportOfFile), in their order: the items
// of a test keyed whole get their sheets' figures, and 合计 a test's when they are all of one.
QList<QStringList> ItemsTableOf(QList<FileReport> reports);

// What --report adds for the tests that the reported files belong to (files that hold "Sheets"
// in a folder with 答卷.csv): a line per folder with its sheets, their mean score, its
// standard deviation and the test's KR-20. Empty when none does.
QByteArray TestLines(const QList<FileReport> &reports);
