/*
 * Joins the window's thread to the worker that talks to the server. The constructor wires the
 * worker's signals to the callbacks before it starts the thread; start and fileSaved post closures
 * to the worker, whose reports return through the window's event loop. readTallies and sendWaiting
 * bypass the worker and block their caller on a connection of their own. After end, start and
 * fileSaved do nothing.
 */
#include "shared_link_plugin.h"

#include "record_event.h"
#include "shared_worker.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A call to the server that has waited this long is cut, and the link connects again.
constexpr qint64 stallMilliseconds = 10'000;
// With this step, a stalled call is cut roughly 10 to 11 seconds after it began.
constexpr int stallCheckMilliseconds = 1000;

} // namespace

SharedLinkPlugin::SharedLinkPlugin()
    : worker_(new SharedWorker)
    , thread_(worker_, QStringLiteral("sharing")) {
    // Signals that cross threads are queued with copies of their arguments, which Qt makes through
    // the registered types.
    qRegisterMetaType<SharedTotals>();
    qRegisterMetaType<SharedState>();
    qRegisterMetaType<OutboxEvent>();
    // The context object this makes each lambda run on this object's thread, not the worker's.
    // Each callback is tested on delivery, so it may be set after construction or left empty.
    connect(worker_, &SharedWorker::acknowledged, this,
            [this](const QString &client, qint64 sequence) {
                if (acknowledged)
                    acknowledged(client, sequence);
            });
    connect(worker_, &SharedWorker::clashed, this, [this](const OutboxEvent &event) {
        if (clashed)
            clashed(event);
    });
    connect(worker_, &SharedWorker::refused, this,
            [this](const OutboxEvent &event, const QString &why) {
                if (refused)
                    refused(event, why);
            });
    connect(worker_, &SharedWorker::totalsChanged, this, [this](const SharedTotals &totals) {
        if (totalsChanged)
            totalsChanged(totals);
    });
    connect(worker_, &SharedWorker::waitingChanged, this, [this](qint64 answers) {
        if (waitingChanged)
            waitingChanged(answers);
    });
    connect(worker_, &SharedWorker::stateChanged, this, [this](const SharedState &state) {
        if (stateChanged)
            stateChanged(state);
    });
    connect(worker_, &SharedWorker::differs, this, [this](const std::array<qint64, 4> &difference) {
        if (differs)
            differs(difference);
    });
    // Ends the thread while the application object still exists; the destructor then calls end a
    // second time.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { end(); });
    // From this thread, which a call blocked on a silent network does not hold.
    stallCheck_.setInterval(stallCheckMilliseconds);
    // The cut is the first operand, so it happens even when no stateChanged is set. The text
    // divides 10,000 by 1000 and says 10 seconds.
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

// The timer stops first, because its handler uses worker_, which is deleted with the thread.
bool SharedLinkPlugin::end() {
    stallCheck_.stop();
    return thread_.end([worker = worker_] { worker->stop(); });
}

void SharedLinkPlugin::start(const QString &service, const QString &tally) {
    if (!thread_.running())
        return;
    // The closure holds copies of the strings, since it runs after this call has returned. Queued
    // calls run in the order posted, so a start made before fileSaved also runs before it.
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, service, tally] { worker->start(service, tally); },
        Qt::QueuedConnection);
}

void SharedLinkPlugin::fileSaved(const SharedFileState &file) {
    if (!thread_.running())
        return;
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, file] { worker->fileSaved(file); }, Qt::QueuedConnection);
}

namespace {

// What stopped the summary, in the command line's words where the window has some.
QString summaryError(const QSqlError &error) {
    // SQLSTATE 22003 is PostgreSQL's numeric value out of range.
    if (error.nativeErrorCode() == QStringLiteral("22003"))
        return QStringLiteral("总数超出 64 位整数的范围");
    return error.databaseText().trimmed().section(u'\n', 0, 0);
}

// Runs work on a connection of its own to service, made and ended here (for the command
// line); *error set when it cannot be made.
void withConnection(const QString &service, QString *error,
                    const std::function<void(QSqlDatabase &db)> &work) {
    // The name differs from the worker's connection, so the two never share one. It is fixed, so
    // these calls must not nest.
    const QString name = QStringLiteral("zelvora-command");
    {
        // The block destroys db before removeDatabase, which needs every handle to the connection
        // gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(SharedConnectOptions(service));
        if (db.open())
            work(db);
        else
            *error = summaryError(db.lastError());
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QList<std::pair<QString, std::array<qint64, 4>>>
SharedLinkPlugin::readTallies(const QString &service, const QString &prefix, QString *error,
                              QStringList *tooLarge) {
    QList<std::pair<QString, std::array<qint64, 4>>> rows;
    withConnection(service, error, [&](QSqlDatabase &db) {
        // The sums are numeric on the server, read as text: one past the 64-bit range is no
        // 64-bit number, and never wraps. An empty prefix (bound as NULL) takes every tally.
        QSqlQuery query(db);
        query.prepare(
            QStringLiteral("SELECT tally, sum(a)::text, sum(b)::text, sum(c)::text, sum(d)::text "
                           "FROM zelvora.tally_counts WHERE starts_with(tally, coalesce(?, '')) "
                           "GROUP BY tally ORDER BY tally"));
        query.addBindValue(prefix);
        if (!query.exec())
            *error = summaryError(query.lastError());
        // After a failed exec, next returns false, so the list stays empty and only the error is
        // set.
        while (query.next()) {
            std::array<qint64, 4> counts{};
            bool fits = true;
            // Column 0 is the name, so the sums are columns 1 to 4. A sum of 9223372036854775808,
            // one past the maximum, fails to parse, and the whole tally is then named in tooLarge.
            for (int n = 0; n < 4; ++n) {
                bool ok = false;
                counts[size_t(n)] = query.value(1 + n).toString().toLongLong(&ok);
                fits = fits && ok;
            }
            if (fits)
                rows.append({query.value(0).toString(), counts});
            else
                *tooLarge << query.value(0).toString();
        }
    });
    return rows;
}

// Sends in outbox order and stops at the first failure. The returns inside leave only the lambda,
// so what was acknowledged before is still handed back beside the error.
ServerAnswers SharedLinkPlugin::sendWaiting(const QString &service, const QString &tally,
                                            const QList<OutboxEvent> &outbox, QString *error) {
    ServerAnswers answers;
    withConnection(service, error, [&](QSqlDatabase &db) {
        for (const OutboxEvent &event : outbox) {
            QSqlError failure;
            const std::optional<QString> result = RecordEvent(db, tally, event, &failure);
            if (!result) {
                *error = summaryError(failure);
                return;
            }
            // Any other word stops the sending here, even a final refusal that the worker would
            // set aside before going on.
            if (!IsRecorded(*result)) {
                *error = QStringLiteral("服务器没有接受第 %1 个事件（%2）")
                             .arg(event.sequence)
                             .arg(result->isNull() ? QStringLiteral("NULL") : *result);
                return;
            }
            // Later events overwrite earlier ones: if 4 and 5 of a client are recorded and 6 is
            // not, 5 remains.
            answers.acknowledged[event.client] = event.sequence;
        }
    });
    return answers;
}
