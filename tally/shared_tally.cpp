/*
 * Shares a tally file, ends the sharing, gives a moved file a new client id and adds corrections,
 * each as one change of the file's content passed to rewrite. The setting holds the client id and
 * the last event number used, and the outbox holds the events still to be sent. A change that
 * numbers an event writes both, so that they agree after the save.
 */
#include "shared_tally.h"

#include "mRWINI.h"

namespace {

// Rewrites the file in one save, change giving the new content from the current one; the
// save's status (Ok when saved or unchanged).
StoreStatus rewrite(const std::function<QByteArray(const QByteArray &)> &change) {
    // The read and the write fall into one batch. An unreadable file is left alone, and change is
    // then not called.
    mRWINI::Batch batch;
    if (const std::optional<QByteArray> content = mRWINI::ReadIniFile())
        mRWINI::WriteIniFile(change(*content));
    const mRWINI::Batch::Result result = batch.finish();
    return result.outcome == mRWINI::Batch::Outcome::Failed ? result.status : StoreStatus();
}

} // namespace

StoreStatus ShareTally(const QString &service, const QString &tally, const QString &absolutePath,
                       const std::function<QString()> &newId) {
    return rewrite([&](const QByteArray &content) {
        SharedSetting setting{service, tally, newId(), PlaceOf(absolutePath), 0};
        QList<OutboxEvent> outbox;
        // Counts of 4, 0, 1, 0 become event 1 with just that change, and the setting stores 1. A
        // file with zero counts starts with an empty outbox at 0.
        if (const std::array<qint64, 4> counts = CountsIn(content);
            counts != std::array<qint64, 4>{})
            outbox << OutboxEvent{++setting.sequence, newId(), counts};
        // The old sharing sections go first, since taking them out last would remove the new ones
        // too. The setting is written after the event above has raised its sequence.
        return WithOutbox(WithSharedSetting(WithoutSharing(content), setting), outbox);
    });
}

StoreStatus UnshareTally() {
    return rewrite([](const QByteArray &content) { return WithoutSharing(content); });
}

bool RenewClientIfMoved(const QString &absolutePath, const std::function<QString()> &newId,
                        StoreStatus *status) {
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
        setting->client = newId();
        setting->place = PlaceOf(absolutePath);
        // Numbers belong to a client, so the new one starts over. The counts in the file are not
        // touched.
        setting->sequence = 0;
        return WithOutbox(WithSharedSetting(content, *setting), {});
    });
    // A new id whose save failed does not count as renewed.
    return renewed && status->ok();
}

StoreStatus AddCorrection(const std::array<qint64, 4> &change, const QString &id) {
    return rewrite([&](const QByteArray &content) {
        std::optional<SharedSetting> setting = ReadSharedSetting(content);
        if (!setting)
            return content;
        QList<OutboxEvent> outbox = ReadOutbox(content);
        // The event takes the number after the last one used, and the raised number is stored with
        // it below.
        outbox << OutboxEvent{++setting->sequence, id, change};
        return WithOutbox(WithSharedSetting(content, *setting), outbox);
    });
}
