#pragma once

#include "shared/shared_outbox.h"
#include "shared/shared_setting.h"
#include "store_status.h"

#include <QString>

#include <array>
#include <functional>

// Joining and leaving a shared tally, on the tally file of the store in use, each one save.

enum class ShareOutcome {
    // Joined under a new client id; its first event brings what the file holds that the
    // tally does not have yet under the file's earlier ids.
    Joined,
    // The file is in that shared tally already: nothing changed.
    AlreadyShared,
    // The file is in another shared tally and its events wait to be sent: nothing changed.
    EventsWaiting,
};

// content joined to the shared tally of service and tally: a new client id made at place, and
// when the file holds counts the tally lacks (what its earlier ids in that tally did not carry),
// a first event that brings them, never a negative one. A file in another shared tally leaves
// it first, its client id kept in the history.
QByteArray SharedContent(QByteArrayView content, const QString &service, const QString &tally,
                         const QByteArray &place, const std::function<QString()> &newId,
                         ShareOutcome *outcome);

// content without "Shared" and "Outbox", its client id kept in the history so that joining the
// same tally again counts nothing twice; content itself while events wait that answers does not
// acknowledge (*waiting: their answers, 0 when it left).
QByteArray UnsharedContent(QByteArrayView content, const ServerAnswers &answers, qint64 *waiting);

StoreStatus ShareTally(const QString &service, const QString &tally, const QString &absolutePath,
                       const std::function<QString()> &newId, ShareOutcome *outcome);
StoreStatus UnshareTally(const ServerAnswers &answers, qint64 *waiting);

// When the shared file is not where its client id was made (copied or moved to another folder
// or machine), gives it a client id of its own: the old one goes to the history with the
// counts the file carried under it, and its waiting events stay, to be sent under it, so that
// nothing is counted twice or lost. True when it did.
bool RenewClientIfMoved(const QString &absolutePath, const std::function<QString()> &newId,
                        StoreStatus *status);

// The waiting events of event's client from event on go under the current client id, a new
// one when event's client is the current one (the server holds other events at its numbers,
// or the id is another account's).
StoreStatus MoveClashedEvents(const OutboxEvent &event, const QString &absolutePath,
                              const std::function<QString()> &newId);

// Adds an event of change to the outbox without changing the counts: what the server lacks of
// the current client's counts (restored from an older backup).
StoreStatus AddCorrection(const std::array<qint64, 4> &change, const QString &id);

// The outbox without the events answers acknowledges, so that a file closed in step waits for
// nothing.
StoreStatus DropAcknowledged(const ServerAnswers &answers);

// What the archive of a tally file keeps when it starts anew: a shared file without "Shared"
// and "Outbox", its client id in the history (what it counted stays on the server, and the
// archive shared again to that tally counts nothing twice); any other file as it is.
QByteArray ArchivedContent(QByteArrayView content);

// The new tally after content: fresh, and when content is shared, still in its shared tally
// as a client of its own made at place (starting at 0, with no earlier ids), whose outbox
// takes content's waiting events under their own ids, so that they are sent first and none is
// lost.
QByteArray NewTallyContent(QByteArrayView content, const QByteArray &fresh, const QByteArray &place,
                           const std::function<QString()> &newId);

// Moves event from the outbox to the events the server refused for good: it stays counted in
// the file and is never sent again.
StoreStatus KeepRefusedApart(const OutboxEvent &event);
