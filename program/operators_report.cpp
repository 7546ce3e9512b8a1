/*
 * Joins the operation logs of several folders into one CSV, with optional sums per operator and
 * mode. Rows enter the table as each log is read, while the same runs are gathered for
 * TotalsPerOperator after the loop. A log with a problem is reported in err and skipped, so the
 * table still starts with its header and holds the others.
 */
#include "operators_report.h"

#include "operators/operations_log.h"
#include "operators/operator_totals.h"
#include "resolved_path.h"
#include "result_table.h"
#include "status_text.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder a path names: itself for a folder, a file's own otherwise.
QString folderOf(const QString &path) {
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

} // namespace

CommandOutput OperatorsReport(const QStringList &paths, bool total) {
    CommandOutput output;
    QList<QStringList> rows{OperationsLogColumns()};
    QList<RunFigures> runs;
    QStringList seen;
    for (const QString &path : paths) {
        const QString folder = folderOf(path);
        const QString resolved = ResolvedPath(folder);
        // Compared by resolved path: two tally files of one folder would otherwise list its log
        // twice and double its totals.
        if (seen.contains(resolved))
            continue;
        seen << resolved;
        const QString log = QDir::toNativeSeparators(OperationsLogPath(folder));
        const OperationsLogRead read = ReadOperationsLog(OperationsLogPath(folder));
        if (read.status == TallyRead::Status::Missing) {
            output.err += QStringLiteral("%1 还没有操作记录\n").arg(log).toUtf8();
            continue;
        }
        if (read.status == TallyRead::Status::Failed) {
            output.err +=
                QStringLiteral("无法读取 %1：%2\n").arg(log, DescribeStatus(read.failure)).toUtf8();
            output.status = 1;
            continue;
        }
        // One bad line leaves out the whole log, even rows read before it, so neither the list nor
        // the totals rest on part of one.
        if (read.badLine > 0) {
            output.err += (OperationsLogProblemText(read, log) + u'\n').toUtf8();
            output.status = 1;
            continue;
        }
        for (const RunFigures &run : read.runs)
            rows << RunFields(run);
        runs += read.runs;
    }
    if (total) {
        for (const RunTotal &sum : TotalsPerOperator(runs)) {
            QStringList fields = RunFields(sum.sum, true);
            fields[0] = QStringLiteral("合计");
            rows << fields;
        }
    }
    output.out = ToCsv(rows, false);
    return output;
}
