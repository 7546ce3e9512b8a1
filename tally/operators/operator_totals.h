#pragma once

#include "operators/run_figures.h"

#include <QDate>
#include <QList>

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
