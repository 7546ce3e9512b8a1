/*
 * Copies the running executable into a temporary folder, starts that copy through setpriv as
 * nobody, and turns the result into one number. Missing setpriv or a failed copy gives
 * NobodyUnavailable; a run that crashes or takes longer than 60 seconds gives -1.
 */
#include "run_as_nobody.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

int RunTestAsNobody(const QString &testFunction) {
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return NobodyUnavailable;
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("test"));
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir makes its folder for the owner alone, so without the first setPermissions
    // nobody could not reach the copy.
    if (!folder.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy) ||
        !QFile::setPermissions(folder.path(), everyone) || !QFile::setPermissions(copy, everyone))
        return NobodyUnavailable;
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
               QStringLiteral("--clear-groups"), QStringLiteral("--"), copy, testFunction});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit)
        return -1;
    return run.exitCode();
}
