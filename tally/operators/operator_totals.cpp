#include "operators/operator_totals.h"

#include "operators/operations_log.h"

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

namespace {

// The run's columns a sum shows as they are: from 答卷张数 to 每千答案差错.
constexpr qsizetype firstCount = 8;
constexpr qsizetype afterRates = 18;

QString hoursOf(qint64 seconds) {
    return QString::number(double(seconds) / 3600, 'f', 2);
}

} // namespace

QStringList TotalColumns() {
    return QStringList{QStringLiteral("日期"),         QStringLiteral("操作员"),
                       QStringLiteral("方式"),         QStringLiteral("次数"),
                       QStringLiteral("用时（小时）"), QStringLiteral("暂停（小时）")} +
           OperationsLogColumns().mid(firstCount, afterRates - firstCount);
}

QStringList TotalFields(const RunTotal &total) {
    return QStringList{total.day.isValid() ? total.day.toString(Qt::ISODate)
                                           : QStringLiteral("全部"),
                       total.sum.operatorName,
                       RunModeText(total.sum.mode),
                       QString::number(total.runs),
                       hoursOf(total.sum.activeSeconds),
                       hoursOf(total.sum.pausedSeconds)} +
           RunFields(total.sum, true).mid(firstCount, afterRates - firstCount);
}
