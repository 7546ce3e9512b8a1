#pragma once

#include "store_status.h"

#include <QString>

#include <functional>

// Runs change on the tally file named on the command line, in one save, under the file's lock
// as a window would hold it: why it could not (not a tally file, missing, used by a running
// Zelvora, the save failed), or empty once it is saved. change may refuse with a status of its
// own, which is said as a failed save would be.
QString ChangeTallyFile(const QString &file, const std::function<StoreStatus()> &change);
