#pragma once

#include "operators/operations_log.h"
#include "operators/operator_run.h"

#include <QList>

#include <QString>
#include <QStringList>

// Inside a batch on a tally's store: appends the runs its file keeps (see RunsInFile), but the
// ongoing ones, to the log at logPath, then takes them out of the file, so that each run is
// one row of the log once its window has ended or a kill cut it short. Nothing is taken out
// when the append fails: the runs wait in the file for the next try (an append twice over is
// one row: see AppendToOperationsLog).
LogAppend SettleRuns(const QString &logPath, const QStringList &ongoing = {});

// Inside the batch of a window's end: ends runs (see OperatorRun::end) and settles them with
// every other the file keeps.
LogAppend EndRuns(const QString &logPath, const QList<OperatorRun *> &runs);
