/*
 * Sorts a key press into a correction, an ordinary key or nothing for the operator's run, and
 * words the notice for runs that could not be appended to the log.
 */
#include "operators/run_keys.h"

#include "operators/operator_run.h"
#include "status_text.h"
#include "tools/operator_tools.h"

#include <QDir>
#include <QKeyEvent>

void CountKey(OperatorRun &run, const QKeyEvent &event) {
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Escape:
        return run.correction();
    default:
        break;
    }
    // Undo and redo are key combinations, so the whole event is matched; the modifier pressed
    // first has already returned above uncounted.
    if (OperatorTools::isUndoOrRedo(&event))
        return run.correction();
    run.key();
}

QString RunsNotLoggedText(const LogAppend &appended, const QString &logPath) {
    if (appended.ok())
        return {};
    const QString why =
        appended.problem.isEmpty() ? DescribeStatus(appended.status) : appended.problem;
    return QStringLiteral("操作记录未能写入 %1（%2）：已留在统计文件里，下次打开时补写")
        .arg(QDir::toNativeSeparators(logPath), why);
}
