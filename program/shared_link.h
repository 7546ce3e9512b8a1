#pragma once

#include "shared/shared_outbox.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <array>
#include <functional>

// What the server holds of one shared tally: every client's counts added up, the counts of
// this file's current client id, how many clients (tally files and their earlier ids) it has,
// and when this was read (QDateTime::currentMSecsSinceEpoch).
struct SharedTotals {
    std::array<qint64, 4> all{};
    std::array<qint64, 4> own{};
    int clients = 0;
    qint64 readAt = 0;
    // The tally's totals pass the 64-bit range (rows an earlier server took): all is this
    // file's own counts alone, and the window says so while it goes on sending.
    bool tooLarge = false;
    bool sameCounts(const SharedTotals &other) const {
        return all == other.all && own == other.own && clients == other.clients &&
               tooLarge == other.tooLarge;
    }
};

// The file as saved, as the link needs it: its current client id, what that id holds on the
// server once its events are sent (the file's counts less what it carried under earlier ids
// and what the server refused), and the file's bytes, whose outbox (events of earlier ids
// among them) the link reads on its own thread.
struct SharedFileState {
    QString client;
    std::array<qint64, 4> own{};
    QByteArray content;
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
    virtual void start(const QString &service, const QString &tally) = 0;
    // The file as saved: its outbox's events are sent in order, each acknowledged once the
    // server has committed it (or had it already).
    virtual void fileSaved(const SharedFileState &file) = 0;

    // Called on the window's thread:
    // - acknowledged: the client's events up to sequence are on the server;
    // - clashed: the server holds another event at event's number of its client (the file was
    //   restored from a backup or cloned), or the client is another account's; nothing more is
    //   sent until the file is saved again, with those events under another id;
    // - refused: the server refused event for good (why, in the window's words); the events
    //   after it go on;
    // - totalsChanged: whenever they change (at most every 100 ms), and while the server does
    //   not answer, as they were last read;
    // - stateChanged: whenever the state changes;
    // - waitingChanged: the answers of the outbox's events the server has not answered yet;
    // - differs: at any read of the totals (one at least every 5 s while connected) once every
    //   event was sent, when the difference of the server's counts of the current id from
    //   what the file says it holds has changed since it was last said (a restore of the
    //   server, a hand edit, a lost transaction): the file's less the server's, zero again
    //   when they agree once more.
    std::function<void(const QString &client, qint64 sequence)> acknowledged;
    std::function<void(const OutboxEvent &event)> clashed;
    std::function<void(const OutboxEvent &event, const QString &why)> refused;
    std::function<void(const SharedTotals &totals)> totalsChanged;
    std::function<void(const SharedState &state)> stateChanged;
    std::function<void(qint64 answers)> waitingChanged;
    std::function<void(const std::array<qint64, 4> &difference)> differs;

    // The rows of every shared tally whose name starts with prefix, read at once (for the
    // command line): the tally's name and its counts of A to D; empty with *error set when the
    // server cannot be reached. A tally whose totals pass the 64-bit range is left out and
    // named in *tooLarge.
    virtual QList<std::pair<QString, std::array<qint64, 4>>> readTallies(const QString &service,
                                                                         const QString &prefix,
                                                                         QString *error,
                                                                         QStringList *tooLarge) = 0;

    // Sends outbox's events to the shared tally at once, in order, stopping at the first the
    // server does not take (for the command line): what it took; *error set when the server
    // cannot be reached or did not take them all.
    virtual ServerAnswers sendWaiting(const QString &service, const QString &tally,
                                      const QList<OutboxEvent> &outbox, QString *error) = 0;

    // Ends the link's thread, waiting up to two seconds; false when it is stuck.
    virtual bool end() = 0;
};

#define SharedLink_iid "com.korvel.Zelvora.SharedLink/2"
Q_DECLARE_INTERFACE(SharedLink, SharedLink_iid)
