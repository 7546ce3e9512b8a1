#pragma once

#include "file_report.h"

#include <QList>

// Brings the reports of a test's item files to the test: 正确率 over the sheets that stand,
// 未作答 counting as wrong (see AnalyzeItem), as the scores, the groups, the correlation and
// KR-20 count it. A report of an item file whose folder's 答卷.csv cannot be read is left as
// it is. Each folder's 答卷.csv is read once.
void CountOverSheets(QList<FileReport> &reports);
