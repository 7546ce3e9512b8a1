#pragma once

#include "command_output.h"

#include <QStringList>

// --report --csv --operators PATH...: the rows of 操作记录.csv in each folder given (a tally
// file's folder for a file), in the order given, a folder named twice once, as one CSV in the
// log's columns (UTF-8, no byte-order mark); with total, a row 合计 per operator and mode after
// them. A folder without a log is said on standard error; 1 when a log cannot be read or holds a
// line that is no row (named there), the others listed.
CommandOutput OperatorsReport(const QStringList &paths, bool total);
