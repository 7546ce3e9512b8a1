/*
 * Moves a tally file into and out of a shared tally, and keeps its client id, event numbers and
 * outbox in step. The content functions turn old file bytes into new ones without touching the
 * file; the others hand such a change to rewrite, which reads, changes and writes the file in one
 * batch. The setting stores the last event number used, so a change that adds an event has to
 * write the setting and the outbox together. A file that leaves a tally first puts its client id
 * in the history, from which a later join works out what the tally still lacks.
 */
#include "shared/shared_tally.h"

#include "mRWINI.h"
#include "shared/shared_history.h"

#include <limits>

namespace {

// Rewrites the file in one save, change giving the new content from the current one; the
// save's status (Ok when saved or unchanged).
StoreStatus rewrite(const std::function<QByteArray(const QByteArray &)> &change) {
    // Opened before the read, so that the read and the write belong to the same batch. change runs
    // before this function returns, which is why the callers' lambdas may capture by reference.
    // When the file cannot be read, change is not called and the callers' output arguments stay as
    // they were.
    mRWINI::Batch batch;
    if (const std::optional<QByteArray> content = mRWINI::ReadIniFile())
        mRWINI::WriteIniFile(change(*content));
    const mRWINI::Batch::Result result = batch.finish();
    return result.outcome == mRWINI::Batch::Outcome::Failed ? result.status : StoreStatus();
}

} // namespace

QByteArray SharedContent(QByteArrayView content, const QString &service, const QString &tally,
                         const QByteArray &place, const std::function<QString()> &newId,
                         ShareOutcome *outcome) {
    // The client is left empty until joining is certain, so the two refusals below use up no id.
    SharedSetting setting{service, tally, {}, place, 0};
    QByteArray result = content.toByteArray();
    if (const std::optional<SharedSetting> was = ReadSharedSetting(content)) {
        // Tested before the outbox: a file with waiting events that is joined to its own tally
        // again gives AlreadyShared, not EventsWaiting.
        if (SharedNameOf(*was) == SharedNameOf(setting)) {
            *outcome = ShareOutcome::AlreadyShared;
            return result;
        }
        if (!ReadOutbox(content).isEmpty()) {
            *outcome = ShareOutcome::EventsWaiting;
            return result;
        }
        // The client goes into the history before the sharing sections are taken out. The ledger
        // below is read from this result, so it sees the client just left as well.
        result = WithoutSharing(WithClientInHistory(content, *was));
    }
    *outcome = ShareOutcome::Joined;
    setting.client = newId();
    OutboxEvent first{1, {}, {}, setting.client};
    const std::array<qint64, 4> own = LedgerOf(result, SharedNameOf(setting)).own();
    // The ledger can be below zero for a letter. Own counts of 5, -2, 0, 0 give a first event of
    // 5, 0, 0, 0.
    for (size_t n = 0; n < 4; ++n)
        first.change[n] = std::max<qint64>(0, own[n]);
    QList<OutboxEvent> outbox;
    // With nothing to bring, no event is made and the sequence stays 0, so the next event is
    // number 1. With a first event the setting stores 1, and the next one is number 2.
    if (first.change != std::array<qint64, 4>{}) {
        first.id = newId();
        setting.sequence = 1;
        outbox << first;
    }
    return WithOutbox(WithSharedSetting(result, setting), outbox);
}

QByteArray UnsharedContent(QByteArrayView content, const ServerAnswers &answers, qint64 *waiting) {
    const std::optional<SharedSetting> setting = ReadSharedSetting(content);
    QList<OutboxEvent> outbox = ReadOutbox(content);
    // Taken out of this local list only. When other events still wait, the content goes back as it
    // was, with the acknowledged ones still in its outbox.
    outbox.removeIf([&](const OutboxEvent &event) { return answers.acknowledges(event); });
    *waiting = AnswersOf(outbox);
    if (*waiting > 0)
        return content.toByteArray();
    if (!setting)
        return WithoutSharing(content);
    return WithoutSharing(WithClientInHistory(content, *setting));
}

StoreStatus ShareTally(const QString &service, const QString &tally, const QString &absolutePath,
                       const std::function<QString()> &newId, ShareOutcome *outcome) {
    return rewrite([&](const QByteArray &content) {
        return SharedContent(content, service, tally, PlaceOf(absolutePath), newId, outcome);
    });
}

StoreStatus UnshareTally(const ServerAnswers &answers, qint64 *waiting) {
    return rewrite(
        [&](const QByteArray &content) { return UnsharedContent(content, answers, waiting); });
}

bool RenewClientIfMoved(const QString &absolutePath, const std::function<QString()> &newId,
                        StoreStatus *status) {
    // Stays false when the file is not shared, has not moved, only gets its place rewritten, or
    // cannot be read.
    bool renewed = false;
    *status = rewrite([&](const QByteArray &content) {
        std::optional<SharedSetting> setting = ReadSharedSetting(content);
        if (!setting || setting->place == PlaceOf(absolutePath))
            return content;
        // Made by 1.1.21 from the path as given: the same file, its place written anew.
        if (setting->place == UnresolvedPlaceOf(absolutePath)) {
            setting->place = PlaceOf(absolutePath);
            return WithSharedSetting(content, *setting);
        }
        renewed = true;
        return WithNewClient(content, newId(), PlaceOf(absolutePath),
                             std::numeric_limits<qint64>::max());
    });
    // The flag is set before the save, so the status decides too: a new client id that did not
    // reach the file is not reported.
    return renewed && status->ok();
}

StoreStatus MoveClashedEvents(const OutboxEvent &event, const QString &absolutePath,
                              const std::function<QString()> &newId) {
    return rewrite([&](const QByteArray &content) {
        // newId is passed on uncalled, since a new client id is needed only when the event belongs
        // to the current client.
        return WithEventsMoved(content, event.client, event.sequence, PlaceOf(absolutePath), newId);
    });
}

StoreStatus AddCorrection(const std::array<qint64, 4> &change, const QString &id) {
    return rewrite([&](const QByteArray &content) {
        std::optional<SharedSetting> setting = ReadSharedSetting(content);
        if (!setting)
            return content;
        QList<OutboxEvent> outbox = ReadOutbox(content);
        // Takes the next number and advances the setting in one step: after number 7 the event
        // gets 8 and the setting stores 8. Written without the setting, 8 would be given out
        // twice.
        outbox << OutboxEvent{++setting->sequence, id, change, setting->client};
        return WithOutbox(WithSharedSetting(content, *setting), outbox);
    });
}

StoreStatus KeepRefusedApart(const OutboxEvent &event) {
    return rewrite([&](const QByteArray &content) {
        // When there is nothing to set apart, the current content is written back as it is.
        return WithEventsKeptApart(content, {event.id}).value_or(content);
    });
}

StoreStatus DropAcknowledged(const ServerAnswers &answers) {
    return rewrite([&](const QByteArray &content) {
        QList<OutboxEvent> outbox = ReadOutbox(content);
        if (outbox.removeIf(
                [&](const OutboxEvent &event) { return answers.acknowledges(event); }) == 0)
            return content;
        return WithOutbox(content, outbox);
    });
}

QByteArray ArchivedContent(QByteArrayView content) {
    const std::optional<SharedSetting> setting = ReadSharedSetting(content);
    // Unlike UnsharedContent, this does not stop for waiting events. They go on in the file that
    // NewTallyContent makes, which therefore has to be given the content from before this step.
    return setting ? WithoutSharing(WithClientInHistory(content, *setting)) : content.toByteArray();
}

QByteArray NewTallyContent(QByteArrayView content, const QByteArray &fresh, const QByteArray &place,
                           const std::function<QString()> &newId) {
    std::optional<SharedSetting> setting = ReadSharedSetting(content);
    if (!setting)
        return fresh;
    setting->client = newId();
    setting->place = place;
    // Numbers run per client, so the new client can start at 0 although the outbox taken over
    // holds higher numbers of the old one.
    setting->sequence = 0;
    return WithOutbox(WithSharedSetting(fresh, *setting), ReadOutbox(content));
}
