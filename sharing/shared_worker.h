#pragma once

#include "shared_link.h"
#include "stall_watch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>

#include <optional>

class QTimer;

// The connection options of a libpq service (a name of letters, digits, "_", "-" and ".", so it
// cannot add an option of its own).
QString SharedConnectOptions(const QString &service);

// The sharing's work, on its own thread (see SharedLinkPlugin), which owns the one database
// connection: connects and reconnects, makes the schema, sends the outbox in order, listens
// for the tally's notifications and reads its totals.
class SharedWorker : public QObject {
    Q_OBJECT

public:
    SharedWorker();
    ~SharedWorker() override;

public slots:
    void start(const QString &service, const QString &tally);
    void fileSaved(const SharedFileState &file);
    void stop();

public:
    // Read by the plugin on the window's thread, which the worker's blocked calls do not hold.
    StallWatch &stallWatch() { return stallWatch_; }

signals:
    void acknowledged(const QString &client, qint64 sequence);
    void clashed(const OutboxEvent &event);
    void refused(const OutboxEvent &event, const QString &why);
    void totalsChanged(const SharedTotals &totals);
    void stateChanged(const SharedState &state);
    void waitingChanged(qint64 answers);
    void differs(const std::array<qint64, 4> &difference);

private:
    void connectNow();
    // failure in the window's words (said as 服务器无响应 when the StallWatch cut the call);
    // detail as the server or libpq gave it.
    void fail(const QString &failure, const QString &detail = {});
    // Reads the server's schema version; makes the schema where it is missing, or upgrades an
    // older one, where this role may. False, after fail, when nothing can be sent.
    bool ensureSchema();
    // Runs the schema script; whenNotAllowed is the reason said when this role may not.
    bool runSchemaScript(const QString &whenNotAllowed);
    void sendPending();
    void readTotals();
    // After every event was sent, at every read: the server's counts of the current id against
    // the file's (see SharedLink::differs).
    void check(const SharedTotals &totals);
    void notified(const QString &name, const QVariant &payload);
    void reportState();
    // Says the answers still waiting when they changed.
    void reportWaiting();

    QString service_;
    QString tally_;
    QSqlDatabase db_;
    bool connected_ = false;
    QString reason_;
    QString detail_;
    SharedFileState file_;
    QList<OutboxEvent> pending_;
    // Each client's events sent and answered, up to this number.
    QHash<QString, qint64> sentThrough_;
    // A clash stops the sending until the file is saved again, its events under another id.
    bool clashed_ = false;
    bool known_ = false;
    std::optional<qint64> waiting_;
    bool checked_ = false;
    // The difference of the server's counts of this client from the file's last said (see
    // check); none since the connection while it is zero.
    std::array<qint64, 4> said_{};
    QTimer *retry_ = nullptr;
    QTimer *reread_ = nullptr;
    QTimer *trailing_ = nullptr;
    std::optional<SharedTotals> lastTotals_;
    QElapsedTimer lastRead_;
    QTimer *health_ = nullptr;
    StallWatch stallWatch_;
};
