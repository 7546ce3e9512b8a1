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

// A sum per operator, day and mode, in the order of days, then operators, then modes.
QList<RunTotal> TotalsPerOperatorAndDay(const QList<RunFigures> &runs);
// A sum per operator and mode over every day, in the order of operators, then modes.
QList<RunTotal> TotalsPerOperator(const QList<RunFigures> &runs);

// The columns of a table of sums: 日期, 操作员, 方式, 次数, 用时（小时）, 暂停（小时）, then the
// counts and rates of a run's row (see OperationsLogColumns), from 答卷张数 to 每千答案差错.
QStringList TotalColumns();
// A sum's fields under those columns; 日期 is 全部 for a sum over every day.
QStringList TotalFields(const RunTotal &total);
