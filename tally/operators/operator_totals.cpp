/*
 * Folds a list of runs into one sum per operator and mode, split by day or not, and lays each sum
 * out as a table row. Both public totals go through totals(), which finds or makes a sum in a
 * sorted map and adds the run to it. TotalColumns and TotalFields cut the same slices from a run's
 * header and row, so headers and values line up only while both keep one order.
 */
#include "operators/operator_totals.h"

#include "operators/operations_log.h"

#include <QMap>

#include <tuple>

namespace {

// The run's columns a sum shows as they are: from 答卷张数 to 核对员失误, then the two rates
// (录入员 between them is each pass's own).
constexpr qsizetype firstCount = 8;
// Ends are exclusive: mid(8, 16 - 8) takes indexes 8 to 15 and mid(17, 19 - 17) takes 17 and 18,
// so index 16 is left out.
constexpr qsizetype afterCounts = 16;
constexpr qsizetype firstRate = 17;
constexpr qsizetype afterRates = 19;

QString hoursOf(qint64 seconds) {
    return QString::number(double(seconds) / 3600, 'f', 2);
}

using TotalKey = std::tuple<QDate, QString, int>;

RunTotal &totalAt(QMap<TotalKey, RunTotal> &sums, const QDate &day, const QString &name,
                  RunMode mode) {
    auto at = sums.find({day, name, int(mode)});
    if (at == sums.end()) {
        RunTotal total;
        total.day = day;
        total.sum.mode = mode;
        total.sum.operatorName = name;
        // operator+= joins this flag with a logical and, so a sum begun at the default false could
        // never become true.
        total.sum.endedNormally = true;
        at = sums.insert({day, name, int(mode)}, total);
    }
    return *at;
}

QList<RunTotal> totals(const QList<RunFigures> &runs, bool perDay) {
    QMap<TotalKey, RunTotal> sums;
    for (const RunFigures &run : runs) {
        const QDate day = perDay ? run.start.date() : QDate();
        RunTotal &total = totalAt(sums, day, run.operatorName, run.mode);
        ++total.runs;
        total.sum += run;
        // What a second pass found of the first operator's is blamed on their keying.
        if (run.mode == RunMode::Verifying && !run.keyer.isEmpty()) {
            // The keyer's sum may be made here with runs still 0, and only these two counts go in:
            // 200 verified with 3 slips gives a rate of 3 * 1000 / 200 = 15.
            RunFigures &keyed = totalAt(sums, day, run.keyer, RunMode::Keying).sum;
            keyed.verified += run.verified;
            keyed.entrySlips += run.entrySlips;
        }
    }
    // The map's key order, day then name then mode number, is the order of the result.
    return sums.values();
}

} // namespace

QList<RunTotal> TotalsPerOperatorAndDay(const QList<RunFigures> &runs) {
    return totals(runs, true);
}

QList<RunTotal> TotalsPerOperator(const QList<RunFigures> &runs) {
    return totals(runs, false);
}

QStringList TotalColumns() {
    const QStringList run = OperationsLogColumns();
    return QStringList{QStringLiteral("日期"), QStringLiteral("操作员"), QStringLiteral("方式"),
                       QStringLiteral("次数")} +
           run.mid(firstRate, afterRates - firstRate) +
           QStringList{QStringLiteral("用时（小时）"), QStringLiteral("暂停（小时）")} +
           run.mid(firstCount, afterCounts - firstCount);
}

QStringList TotalFields(const RunTotal &total) {
    const QStringList run = RunFields(total.sum, true);
    return QStringList{
               total.day.isValid() ? total.day.toString(Qt::ISODate) : QStringLiteral("全部"),
               total.sum.operatorName, RunModeText(total.sum.mode), QString::number(total.runs)} +
           run.mid(firstRate, afterRates - firstRate) +
           QStringList{hoursOf(total.sum.activeSeconds), hoursOf(total.sum.pausedSeconds)} +
           run.mid(firstCount, afterCounts - firstCount);
}
