#pragma once

#include "command_line.h"

#include <QString>

// Why a shared tally cannot name service: no service file defines it.
QString UndefinedServiceMessage(const QString &service);

// --share SERVICE/NAME FILE (SERVICE defined in a service file, see ServiceIsDefined): joins the
// tally file to the shared tally NAME on the server of the libpq service SERVICE; the window sends
// the file's counts and every later event.
CommandOutput ShareFile(const QString &sharedName, const QString &file);

// --unshare FILE: the file leaves its shared tally; what it counted stays on the server.
CommandOutput UnshareFile(const QString &file);

// --report --csv --shared SERVICE [PREFIX]: the summary table of the shared tallies whose names
// start with prefix, as --report --csv gives it for files (no answer key: the server keeps
// none), with total its 合计 row.
CommandOutput SharedSummary(const QString &service, const QString &prefix, bool total);
