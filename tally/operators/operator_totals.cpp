#include "operators/operator_totals.h"

#include <QMap>

#include <tuple>

namespace {

QList<RunTotal> totals(const QList<RunFigures> &runs, bool perDay) {
    QMap<std::tuple<QDate, QString, int>, RunTotal> sums;
    for (const RunFigures &run : runs) {
        const QDate day = perDay ? run.start.date() : QDate();
        RunTotal &total = sums[{day, run.operatorName, int(run.mode)}];
        if (total.runs++ == 0) {
            total.day = day;
            total.sum.mode = run.mode;
            total.sum.operatorName = run.operatorName;
            total.sum.endedNormally = true;
        }
        total.sum += run;
    }
    return sums.values();
}

} // namespace

QList<RunTotal> TotalsPerOperatorAndDay(const QList<RunFigures> &runs) {
    return totals(runs, true);
}

QList<RunTotal> TotalsPerOperator(const QList<RunFigures> &runs) {
    return totals(runs, false);
}
