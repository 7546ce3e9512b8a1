#pragma once

#include "shared/shared_outbox.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>

// Sends one event of the shared tally tally to the server: record_event's word for it
// ("recorded", "known", "clash", ...; a null string when it returned NULL), or nothing, with
// *error set, when the call failed.
std::optional<QString> RecordEvent(const QSqlDatabase &db, const QString &tally,
                                   const OutboxEvent &event, QSqlError *error);

// Whether the server holds the event after that word: new or known already.
bool IsRecorded(const QString &result);
