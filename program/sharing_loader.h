#pragma once

#include "shared_link.h"

#include <QString>

// Makes a link of the sharing plugin, which is loaded on the first call and kept for the rest
// of the run; nothing, with why in *reason, when it cannot be loaded (Qt Sql's PostgreSQL
// driver is not installed). The plugin is looked for where the program is installed
// ("../lib/<arch>/zelvora" from its folder), then beside the program, as a build leaves it.
SharedLink *LoadSharedLink(QString *reason);
