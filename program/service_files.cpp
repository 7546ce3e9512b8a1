/*
 * Lists the two service files and searches files like them line by line for a section header.
 */
#include "service_files.h"

#include <QDir>
#include <QFile>

QStringList ServiceFiles() {
    // Set but empty counts as unset here.
    const QString user = qEnvironmentVariable("PGSERVICEFILE");
    const QString system =
        qEnvironmentVariable("PGSYSCONFDIR", QStringLiteral("/etc/postgresql-common"));
    return {user.isEmpty() ? QDir::homePath() + QStringLiteral("/.pg_service.conf") : user,
            system + QStringLiteral("/pg_service.conf")};
}

bool ServiceIsDefined(const QString &service, const QStringList &files) {
    const QByteArray section = '[' + service.toUtf8() + ']';
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            // The whole line must match once blanks and line end are trimmed, so [office2] does
            // not define office.
            if (file.readLine().trimmed() == section)
                return true;
        }
    }
    return false;
}
