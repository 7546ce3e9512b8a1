/*
 * Launches the program's own executable as a detached process, which outlives the local QProcess,
 * with this process's environment plus the window position and the caller's pairs.
 */
#include "program_copy.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

bool StartProgramCopy(const QStringList &arguments, const QPoint &at,
                      const QList<std::pair<QString, QString>> &environment) {
    QProcess process;
    QProcessEnvironment started = QProcessEnvironment::systemEnvironment();
    started.insert(QStringLiteral("ZELVORA_WINDOW_AT"),
                   QStringLiteral("%1,%2").arg(at.x()).arg(at.y()));
    // Inserted last, so a pair named ZELVORA_WINDOW_AT replaces the position set above.
    for (const auto &[name, value] : environment)
        started.insert(name, value);
    process.setProcessEnvironment(started);
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(arguments);
    return process.startDetached();
}
