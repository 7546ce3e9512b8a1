#pragma once

#include "shared_outbox.h"
#include "shared_setting.h"
#include "store_status.h"

#include <QString>

#include <array>
#include <functional>

// Joining and leaving a shared tally, on the tally file of the store in use, each one save.

// Joins the file to the shared tally of setting's service and name: a new client id made at
// absolutePath, and, when the file holds counts, a first event that brings them to the shared
// tally. A file shared already is joined anew (its unsent events go with its old client id).
StoreStatus ShareTally(const QString &service, const QString &tally, const QString &absolutePath,
                       const std::function<QString()> &newId);

// The file as it was before it was shared: without "Shared" and "Outbox".
StoreStatus UnshareTally();

// When the shared file is not where its client id was made (copied to another folder or
// machine), gives it a client id of its own and empties its outbox: its counts stay its own
// and are not sent, so nothing is counted twice. True when it did.
bool RenewClientIfMoved(const QString &absolutePath, const std::function<QString()> &newId,
                        StoreStatus *status);

// Adds an event of change to the outbox without changing the counts: what the server lacks of
// this client's events (restored from an older backup).
StoreStatus AddCorrection(const std::array<qint64, 4> &change, const QString &id);
