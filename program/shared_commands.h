#pragma once

#include "command_output.h"
#include "shared/shared_tally.h"

#include <QString>

// Why a shared tally cannot name service: no service file defines it.
QString UndefinedServiceMessage(const QString &service);

// What a share that changed nothing says: the file is in tally already, or its events for
// another shared tally wait to be sent.
QString ShareOutcomeMessage(ShareOutcome outcome, const QString &tally);
// Why a file does not leave its shared tally while waiting answers are not sent.
QString WaitingEventsMessage(qint64 waiting);

// --share SERVICE/NAME FILE (SERVICE defined in a service file, see ServiceIsDefined): joins the
// tally file to the shared tally NAME on the server of the libpq service SERVICE; the window sends
// the file's counts and every later event.
CommandOutput ShareFile(const QString &sharedName, const QString &file);

// --unshare FILE: the file leaves its shared tally; what it counted stays on the server, and its
// client ids stay in the file, so that joining again counts nothing twice. Exit 1 while events
// wait to be sent.
CommandOutput UnshareFile(const QString &file);

// --report --csv --shared SERVICE [PREFIX]: the summary table of the shared tallies whose names
// start with prefix, as --report --csv gives it for files (no answer key: the server keeps
// none), with total its 合计 row.
CommandOutput SharedSummary(const QString &service, const QString &prefix, bool total);
