#pragma once

#include "store_status.h"
#include "tally_read.h"
#include "test/answer_sheets.h"

#include <QString>
#include <QStringList>

#include <optional>

// A test keyed whole as its folder holds it, read without writing anything.

struct TestSheetsRead {
    // The rows, when 答卷.csv could be read and holds only rows.
    std::optional<AnswerSheets> sheets;
    // Otherwise why: Missing, Failed (with failure), or a line (from 1) that is no row.
    TallyRead::Status status = TallyRead::Status::Missing;
    StoreStatus failure;
    qsizetype badLine = 0;
};

// With passes, the file is read once and its rows go to each pass in turn, not into sheets
// (see ParseAnswerSheets): a test's figures that need every score before a sheet's line.
TestSheetsRead ReadTestSheets(const QString &folder, const QList<SheetRowVisitor> &passes = {});

// The key of each of the items item files of the test in folder, empty for one without a
// key (or without a file).
QStringList TestKeys(const QString &folder, int items);
