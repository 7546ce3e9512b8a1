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

// What --report adds for the tests that the reported files belong to (files that hold "Sheets"
// in a folder with 答卷.csv): a line per folder with its sheets, their mean score, its
// standard deviation and the test's KR-20. Empty when none does.
QByteArray TestLines(const QList<FileReport> &reports);
