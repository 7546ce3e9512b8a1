#pragma once

#include "report.h"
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
};

// The report of the tally file at path, as RefreshReport builds it, with a missing key read
// as its default and nothing written. A missing file, or one that cannot be read as a tally
// file (see ReadTallyFile), gives no texts and the reason. Points the profile store at path
// for the call, and back at its own file afterwards; the call must not come inside a batch.
FileReport ReportOfFile(const QString &path);

// The summary of many tally files: a header row, then a row for each readable file with its
// name as given, the counts of A to D, the total, the four shares as decimal fractions (empty
// for a total of 0) and the mean. Numbers use "." as the decimal mark.
QList<QStringList> SummaryTable(const QList<FileReport> &reports);
