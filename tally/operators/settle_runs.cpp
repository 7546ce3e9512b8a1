/*
 * Moves finished runs from the tally file into the log, leaving early when the file gives no
 * content or holds nothing to settle.
 */
#include "operators/settle_runs.h"

#include "mRWINI.h"
#include "operators/runs_section.h"

LogAppend SettleRuns(const QString &logPath, const QStringList &ongoing) {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content)
        return {};
    QList<RunFigures> runs = RunsInFile(*content);
    runs.removeIf([&ongoing](const RunFigures &run) { return ongoing.contains(run.id); });
    if (runs.isEmpty())
        return {};
    const LogAppend appended = AppendToOperationsLog(logPath, runs);
    if (!appended.ok())
        return appended;
    QStringList ids;
    for (const RunFigures &run : runs)
        ids << run.id;
    // Dropped only after the append succeeded, so an interruption between the two steps leaves a
    // run in both places rather than in neither.
    DropRunsFromFile(ids);
    return appended;
}

LogAppend EndRuns(const QString &logPath, const QList<OperatorRun *> &runs) {
    for (OperatorRun *run : runs)
        run->end();
    return SettleRuns(logPath);
}
