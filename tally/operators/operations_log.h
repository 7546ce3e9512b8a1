#pragma once

#include "operators/run_figures.h"
#include "store_status.h"
#include "tally_read.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// 操作记录.csv, beside the tally file or in the test's folder: a row per run that keyed there
// (see RunFigures), as spreadsheets read and write it (RFC 4180, a UTF-8 byte-order mark,
// CR LF, a name that looks like a formula kept as text: see AsSpreadsheetText). Its rows are read
// by the header's names, in any order, other columns kept; a file a spreadsheet saved again
// (without the mark, in GB18030, LF, quoted) is read and appended to as it is.

// The log's path in folder.
QString OperationsLogPath(const QString &folder);

// The columns this program writes, in order: 编号, 方式, 操作员, 文件, 开始, 结束, 用时（秒）,
// 暂停（秒）, 答卷张数, 答案数, 按键数, 更正, 核对答案数, 不一致, 录入失误, 核对员失误, 录入员,
// 每小时答案数, 每千答案差错, 状态 (正常结束 or 未正常结束). A log without 录入员 or the rates
// is read all the same.
QStringList OperationsLogColumns();
// A run's fields under those columns; for a sum (see operator+=) 编号 and 状态 are left empty.
QStringList RunFields(const RunFigures &figures, bool sum = false);

struct OperationsLogRead {
    // Missing: no log yet, no runs.
    TallyRead::Status status = TallyRead::Status::Missing;
    // For Failed, why.
    StoreStatus failure;
    QList<RunFigures> runs;
    // The first line (from 1) that is no row of a run, and what is wrong with it; 0 when
    // every line is one. A last line a kill cut short, without its line end, is no line.
    qsizetype badLine = 0;
    QString problem;

    bool ok() const { return status != TallyRead::Status::Failed && badLine == 0; }
};

OperationsLogRead ParseOperationsLog(const QByteArray &content);
OperationsLogRead ReadOperationsLog(const QString &path);
// What a read refused, for a person: "<shownPath> 第 2 行不是操作记录：<problem>".
QString OperationsLogProblemText(const OperationsLogRead &read, const QString &shownPath);

// How an append to the log ended: Ok once every row is in the file, durably; otherwise
// nothing was written and status says why (the read, the write, or ChangedElsewhere for a log
// another program kept changing meanwhile), or problem what makes the file no log.
struct LogAppend {
    StoreStatus status;
    QString problem;

    bool ok() const { return status.ok() && problem.isEmpty(); }
};

// Appends to the log at path the rows of runs it lacks (by 编号), in the file's columns, line
// end and encoding, making the log with its header where it is missing. A last line a kill cut
// short goes first.
LogAppend AppendToOperationsLog(const QString &path, const QList<RunFigures> &runs);
