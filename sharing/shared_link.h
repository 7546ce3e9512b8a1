#pragma once

#include "shared_outbox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <array>
#include <functional>

// What the server holds of one shared tally: every client's counts added up, this client's
// own counts and last event number, and how many clients (tally files) it has.
struct SharedTotals {
    std::array<qint64, 4> all{};
    std::array<qint64, 4> own{};
    qint64 ownSequence = 0;
    int clients = 0;
    bool operator==(const SharedTotals &) const = default;
};

// Where the link stands: connected, or not connected: why, in the window's words, and what the
// server or libpq said.
struct SharedState {
    bool connected = false;
    QString reason;
    QString detail;
};

// The link of a shared tally file to its PostgreSQL server. It lives in a plugin (see
// LoadSharedLink), so that Qt Sql is loaded only for a shared file. Every call returns at once:
// the work runs on a thread of its own, which owns the database connection, and its reports
// come back on the window's thread.
class SharedLink {
public:
    virtual ~SharedLink() = default;

    // Connects to the server named by the libpq service (the service file, ~/.pgpass or a
    // certificate hold the password), makes the schema when it is missing, listens for the
    // tally's changes and keeps its totals; after a failure, again and again until end.
    virtual void start(const QString &service, const QString &tally, const QString &client) = 0;
    // The file as saved: its counts, its last event number and its outbox, whose events are
    // sent in order, each acknowledged once the server has committed it (or had it already).
    virtual void fileSaved(const std::array<qint64, 4> &counts, qint64 sequence,
                           const QList<OutboxEvent> &outbox) = 0;

    // Called on the window's thread: the events acknowledged up to sequence; the totals
    // whenever they change (at most every 100 ms); the state whenever it changes; and, after
    // every event was sent, when the server's counts of this client differ from the file's:
    // the difference (the file's less the server's), and whether the server is behind this
    // client's events (restored from an older backup), in which case sending the difference
    // mends it.
    std::function<void(qint64 sequence)> acknowledged;
    std::function<void(const SharedTotals &totals)> totalsChanged;
    std::function<void(const SharedState &state)> stateChanged;
    std::function<void(const std::array<qint64, 4> &difference, bool serverBehind)> differs;

    // The rows of every shared tally whose name starts with prefix, read at once (for the
    // command line): the tally's name and its counts of A to D; empty with *error set when the
    // server cannot be reached.
    virtual QList<std::pair<QString, std::array<qint64, 4>>>
    readTallies(const QString &service, const QString &prefix, QString *error) = 0;

    // Ends the link's thread, waiting up to two seconds; false when it is stuck.
    virtual bool end() = 0;
};

#define SharedLink_iid "com.korvel.Zelvora.SharedLink/1"
Q_DECLARE_INTERFACE(SharedLink, SharedLink_iid)
