#pragma once

#include <QString>
#include <QStringList>

// The libpq service files that define the services a shared tally can name, in libpq's order:
// the user's (the file PGSERVICEFILE names, or ~/.pg_service.conf) and the system's
// (pg_service.conf in PGSYSCONFDIR, or in Debian's /etc/postgresql-common).
QStringList ServiceFiles();

// Whether one of files has a section [service]. Files that are missing or unreadable define
// nothing.
bool ServiceIsDefined(const QString &service, const QStringList &files = ServiceFiles());
