/*
 * Calls the server's record_event function for one event and judges the word it returns.
 */
#include "record_event.h"

#include <QSqlQuery>
#include <QVariant>

std::optional<QString> RecordEvent(const QSqlDatabase &db, const QString &tally,
                                   const OutboxEvent &event, QSqlError *error) {
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT zelvora.record_event(?::uuid, ?::uuid, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(event.id);
    query.addBindValue(event.client);
    query.addBindValue(tally);
    query.addBindValue(event.sequence);
    // These fill the placeholders left after the four binds above; binding goes by position, so
    // the order must match the statement.
    for (const qint64 change : event.change)
        query.addBindValue(change);
    if (!query.exec() || !query.next()) {
        *error = query.lastError();
        return std::nullopt;
    }
    return query.value(0).isNull() ? QString() : query.value(0).toString();
}

// A known event counts as held, so sending one again still succeeds.
bool IsRecorded(const QString &result) {
    return result == u"recorded" || result == u"known";
}
