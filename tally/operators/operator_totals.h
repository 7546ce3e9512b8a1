#pragma once

#include "operators/run_figures.h"

#include <QDate>
#include <QList>
#include <QStringList>

// Runs summed (see operator+= of RunFigures): each mode apart, since an answer keyed and one
// verified are not one work.
struct RunTotal {
    // The day the runs began on (local time); invalid for a sum over every day.
    QDate day;
    qint64 runs = 0;
    RunFigures sum;
};

// A sum per operator, day and mode, in the order of days, then operators, then modes. The
// sheets a second pass verified and the 录入失误 it found are blamed on its keyer's keying
// (逐题录入) that day too, which has a sum of its own for them when it has no run.
QList<RunTotal> TotalsPerOperatorAndDay(const QList<RunFigures> &runs);
// A sum per operator and mode over every day, in the order of operators, then modes.
QList<RunTotal> TotalsPerOperator(const QList<RunFigures> &runs);

// The columns of a table of sums, its rates first: 日期, 操作员, 方式, 次数, 每小时答案数,
// 每千答案差错, 用时（小时）, 暂停（小时）, then the counts of a run's row (see
// OperationsLogColumns), from 答卷张数 to 核对员失误.
QStringList TotalColumns();
// A sum's fields under those columns; 日期 is 全部 for a sum over every day.
QStringList TotalFields(const RunTotal &total);
