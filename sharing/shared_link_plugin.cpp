#include "shared_link_plugin.h"

#include "shared_worker.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A call to the server that has waited this long is cut, and the link connects again.
constexpr qint64 stallMilliseconds = 10'000;
constexpr int stallCheckMilliseconds = 1000;

} // namespace

SharedLinkPlugin::SharedLinkPlugin()
    : worker_(new SharedWorker)
    , thread_(worker_, QStringLiteral("sharing")) {
    qRegisterMetaType<SharedTotals>();
    qRegisterMetaType<SharedState>();
    connect(worker_, &SharedWorker::acknowledged, this, [this](qint64 sequence) {
        if (acknowledged)
            acknowledged(sequence);
    });
    connect(worker_, &SharedWorker::totalsChanged, this, [this](const SharedTotals &totals) {
        if (totalsChanged)
            totalsChanged(totals);
    });
    connect(worker_, &SharedWorker::stateChanged, this, [this](const SharedState &state) {
        if (stateChanged)
            stateChanged(state);
    });
    connect(worker_, &SharedWorker::differs, this,
            [this](const std::array<qint64, 4> &difference, bool behind) {
                if (differs)
                    differs(difference, behind);
            });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { end(); });
    // From this thread, which a call blocked on a silent network does not hold.
    stallCheck_.setInterval(stallCheckMilliseconds);
    connect(&stallCheck_, &QTimer::timeout, this, [this] {
        if (worker_->stallWatch().cutIfStalled(stallMilliseconds) && stateChanged)
            stateChanged(
                SharedState{false, QStringLiteral("服务器无响应"),
                            QStringLiteral("%1 秒没有回答").arg(stallMilliseconds / 1000)});
    });
    stallCheck_.start();
    thread_.start();
}

SharedLinkPlugin::~SharedLinkPlugin() {
    end();
}

bool SharedLinkPlugin::end() {
    stallCheck_.stop();
    return thread_.end([worker = worker_] { worker->stop(); });
}

void SharedLinkPlugin::start(const QString &service, const QString &tally, const QString &client) {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, service, tally, client] { worker->start(service, tally, client); },
        Qt::QueuedConnection);
}

void SharedLinkPlugin::fileSaved(const std::array<qint64, 4> &counts, qint64 sequence,
                                 const QList<OutboxEvent> &outbox) {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, counts, sequence, outbox] {
            worker->fileSaved(counts, sequence, outbox);
        },
        Qt::QueuedConnection);
}

namespace {

// What stopped the summary, in the command line's words where the window has some.
QString summaryError(const QSqlError &error) {
    if (error.nativeErrorCode() == QStringLiteral("22003"))
        return QStringLiteral("总数超出 64 位整数的范围");
    return error.databaseText().trimmed().section(u'\n', 0, 0);
}

} // namespace

QList<std::pair<QString, std::array<qint64, 4>>>
SharedLinkPlugin::readTallies(const QString &service, const QString &prefix, QString *error) {
    QList<std::pair<QString, std::array<qint64, 4>>> rows;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("zelvora-summary"));
        db.setConnectOptions(SharedConnectOptions(service));
        QSqlQuery query(db);
        if (!db.open()) {
            *error = summaryError(db.lastError());
        } else {
            // The sums are numeric on the server: one past the 64-bit range fails its cast
            // instead of wrapping. An empty prefix (bound as NULL) takes every tally.
            query.prepare(QStringLiteral(
                "SELECT tally, sum(a)::bigint, sum(b)::bigint, sum(c)::bigint, sum(d)::bigint "
                "FROM zelvora.tally_counts WHERE starts_with(tally, coalesce(?, '')) "
                "GROUP BY tally ORDER BY tally"));
            query.addBindValue(prefix);
            if (!query.exec())
                *error = summaryError(query.lastError());
            while (query.next()) {
                rows.append({query.value(0).toString(),
                             {query.value(1).toLongLong(), query.value(2).toLongLong(),
                              query.value(3).toLongLong(), query.value(4).toLongLong()}});
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("zelvora-summary"));
    return rows;
}
