#include "shared_worker.h"

#include "record_event.h"
#include "shared/shared_setting.h"
#include "shared_schema.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <algorithm>

#include <libpq-fe.h>

namespace {

const QString connectionName = QStringLiteral("zelvora-shared");
const QString channel = QStringLiteral("zelvora_tallies");
// A server that cannot be reached is tried again this often.
constexpr int retryMilliseconds = 2000;
// The totals are read again at most this often, however many notifications come.
constexpr int rereadMilliseconds = 100;
// The totals are read once more this long after the last notification: the server notifies a
// tally at most every few milliseconds, so the last commits of a burst may send none.
constexpr int trailingMilliseconds = 100;
// While nothing is sent, the connection is checked this often, by reading the totals, so
// that the window soon says when the server went away and no commit is missed for longer.
constexpr int healthMilliseconds = 5000;

// What the server or libpq said, on one line, behind a lead in the window's words.
QString detailOf(const QSqlError &error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    const QString code = error.nativeErrorCode();
    return QStringLiteral("服务器的原话：") + text.simplified() +
           (code.isEmpty() ? QString() : QStringLiteral("（%1）").arg(code));
}

// SQLSTATEs the window explains.
const QString undefinedTable = QStringLiteral("42P01");
const QString invalidSchema = QStringLiteral("3F000");
const QString insufficientPrivilege = QStringLiteral("42501");
const QString lockTimeout = QStringLiteral("55P03");

const QString missingSchema =
    QStringLiteral("服务器上没有共享统计的表：请管理员运行 shared-tally.sql");
const QString missingGrant = QStringLiteral("权限不足：请管理员重新运行 shared-tally.sql");

// Why the server refused an event for good, for the results of record_event that the same
// event would get again (it is kept apart, and the events after it are sent); nothing for any
// other result.
std::optional<QString> finalRefusalOf(const QString &result) {
    if (result == u"other_tally")
        return QStringLiteral("服务器拒收：本机的共享编号属于另一个共享统计");
    if (result == u"below_zero")
        return QStringLiteral("服务器拒收：本机的计数不能小于 0");
    if (result == u"out_of_range")
        return QStringLiteral("服务器拒收：本机的计数将超出范围");
    if (result == u"long_name")
        return QStringLiteral("服务器拒收：共享统计名超过 200 个字符");
    if (result == u"bad_name")
        return QStringLiteral("服务器拒收：共享统计名为空或含有控制字符");
    return std::nullopt;
}

} // namespace

QString SharedConnectOptions(const QString &service) {
    // A network that goes silent is noticed by TCP itself where it can be: keepalives on an
    // idle connection, a time limit on data the server never acknowledges, and a limit on any
    // one statement; a server that acknowledges and never answers, by the StallWatch.
    return QStringLiteral("service=%1;connect_timeout=5;application_name=zelvora;keepalives=1;"
                          "keepalives_idle=5;keepalives_interval=2;keepalives_count=3;"
                          "tcp_user_timeout=10000;options='-c statement_timeout=15000'")
        .arg(service);
}

SharedWorker::SharedWorker() = default;

SharedWorker::~SharedWorker() {
    stop();
}

void SharedWorker::start(const QString &service, const QString &tally) {
    service_ = service;
    tally_ = tally;
    // Made here, on the worker's thread, so their timers run there.
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(retryMilliseconds);
    connect(retry_, &QTimer::timeout, this, &SharedWorker::connectNow);
    reread_ = new QTimer(this);
    reread_->setSingleShot(true);
    // Only these reads count for the limit: the trailing and the health reads add to them.
    connect(reread_, &QTimer::timeout, this, [this] {
        lastRead_.start();
        readTotals();
    });
    trailing_ = new QTimer(this);
    trailing_->setSingleShot(true);
    trailing_->setInterval(trailingMilliseconds);
    connect(trailing_, &QTimer::timeout, this, &SharedWorker::readTotals);
    health_ = new QTimer(this);
    health_->setInterval(healthMilliseconds);
    connect(health_, &QTimer::timeout, this, &SharedWorker::readTotals);
    connectNow();
}

void SharedWorker::stop() {
    if (retry_)
        retry_->stop();
    if (health_)
        health_->stop();
    connected_ = false;
    if (db_.isValid()) {
        stallWatch_.clearSocket();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

void SharedWorker::connectNow() {
    if (!IsServiceName(service_)) {
        fail(QStringLiteral("服务名无效"));
        return;
    }
    if (!db_.isValid()) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db_.setConnectOptions(SharedConnectOptions(service_));
    }
    const StallWatch::Call call(stallWatch_);
    if (!db_.open()) {
        fail(QStringLiteral("无法连接服务器"), detailOf(db_.lastError()));
        return;
    }
    // Qt's driver hands out its PGconn, registered under the struct's own name.
    if (const QVariant handle = db_.driver()->handle();
        qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        PGconn *connection = *static_cast<PGconn *const *>(handle.data());
        stallWatch_.setSocket(PQsocket(connection));
        // The server's notices ("FATAL: terminating connection…") would go to standard error
        // in English; the line says what became of the connection.
        PQsetNoticeProcessor(
            connection, [](void *, const char *) {}, nullptr);
    }
    if (!ensureSchema())
        return;
    // Listening first, then reading everything: no change between the two is missed.
    QSqlDriver *driver = db_.driver();
    disconnect(driver, &QSqlDriver::notification, this, nullptr);
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                notified(name, payload);
            });
    if (!driver->subscribedToNotifications().contains(channel) &&
        !driver->subscribeToNotification(channel)) {
        fail(QStringLiteral("无法接收服务器的通知"), detailOf(driver->lastError()));
        return;
    }
    connected_ = true;
    checked_ = false;
    said_ = {};
    health_->start();
    reportState();
    readTotals();
    sendPending();
}

void SharedWorker::fail(const QString &failure, const QString &detail) {
    const QString reason = stallWatch_.takeCut() ? QStringLiteral("服务器无响应") : failure;
    const bool changed = connected_ || reason != reason_ || detail != detail_;
    connected_ = false;
    reason_ = reason;
    detail_ = detail;
    health_->stop();
    reread_->stop();
    trailing_->stop();
    lastTotals_.reset();
    stallWatch_.clearSocket();
    if (db_.isOpen())
        db_.close();
    retry_->start();
    if (changed)
        reportState();
}

bool SharedWorker::ensureSchema() {
    QSqlQuery query(db_);
    if (query.exec(QStringLiteral("SELECT max(version) FROM zelvora.schema_version")) &&
        query.next()) {
        const int version = query.value(0).toInt();
        if (version > SharedSchemaVersion) {
            fail(QStringLiteral("服务器上的共享统计为较新版本（%1），请更新本程序").arg(version));
            return false;
        }
        if (version == SharedSchemaVersion)
            return true;
        // An older server is upgraded only where this role may; otherwise nothing is sent.
        return runSchemaScript(
            QStringLiteral("服务器上的共享统计为旧版本（%1）：请管理员运行 shared-tally.sql")
                .arg(version));
    }
    const QSqlError error = query.lastError();
    if (error.nativeErrorCode() == insufficientPrivilege) {
        fail(missingGrant, detailOf(error));
        return false;
    }
    if (error.nativeErrorCode() == undefinedTable || error.nativeErrorCode() == invalidSchema)
        return runSchemaScript(missingSchema);
    fail(QStringLiteral("无法读取共享统计的版本"), detailOf(error));
    return false;
}

bool SharedWorker::runSchemaScript(const QString &whenNotAllowed) {
    // One statement at a time, each judged: the script is one transaction under its advisory
    // lock, so two windows never make it at once, and a failure leaves nothing of it.
    for (const QString &statement : SqlStatements(SharedSchemaSql())) {
        QSqlQuery step(db_);
        if (!step.exec(statement)) {
            const QSqlError error = step.lastError();
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
            fail(error.nativeErrorCode() == insufficientPrivilege
                     ? whenNotAllowed
                     : QStringLiteral("无法建立共享统计的数据表"),
                 detailOf(error));
            return false;
        }
    }
    return true;
}

void SharedWorker::fileSaved(const SharedFileState &file) {
    // Another current id: its counts are read anew and compared once more.
    if (file.client != file_.client) {
        checked_ = false;
        said_ = {};
        lastTotals_.reset();
    }
    file_ = file;
    known_ = true;
    clashed_ = false;
    pending_.clear();
    // Read here, off the window's thread: the outbox may hold many thousands of events.
    for (const OutboxEvent &event : ReadOutbox(file.content)) {
        if (event.sequence > sentThrough_.value(event.client, 0))
            pending_ << event;
    }
    file_.content.clear();
    if (connected_) {
        sendPending();
        if (!lastTotals_)
            readTotals();
    }
    reportWaiting();
    reportState();
}

void SharedWorker::sendPending() {
    const StallWatch::Call call(stallWatch_);
    bool sent = false;
    while (connected_ && !clashed_ && !pending_.isEmpty()) {
        const OutboxEvent event = pending_.first();
        QSqlError error;
        // A commit whose outcome is unknown (the connection dropped after it was sent) is
        // simply sent again: the server recognises the event by its id.
        const std::optional<QString> answer = RecordEvent(db_, tally_, event, &error);
        // A client of a version-1 server waits for its owner, given by the administrator.
        if (answer && *answer == u"unowned") {
            fail(QStringLiteral("等待管理员为本机的共享编号指定操作员"),
                 QStringLiteral("record_event 的结果为 unowned：请管理员运行 "
                                "zelvora.assign_owner 或 zelvora.assign_tally_owner"));
            return;
        }
        // The client's row stayed locked past the server's lock time-out: sent again later.
        if ((answer && *answer == u"busy") || (!answer && error.nativeErrorCode() == lockTimeout)) {
            fail(QStringLiteral("服务器忙：本机的记录正等待另一个连接，稍后重发"),
                 answer ? QStringLiteral("record_event 的结果为 busy") : detailOf(error));
            return;
        }
        if (!answer) {
            fail(QStringLiteral("发送未完成"), detailOf(error));
            return;
        }
        // Only an explicit answer takes the event out of the outbox: NULL or an unknown word
        // keeps it there, and nothing after it is sent before it.
        const QString result = *answer;
        if (result == u"clash" || result == u"foreign") {
            clashed_ = true;
            emit clashed(event);
            break;
        }
        const std::optional<QString> refusal = finalRefusalOf(result);
        if (!IsRecorded(result) && !refusal) {
            fail(result.isNull() ? QStringLiteral("服务器没有回答事件的结果")
                                 : QStringLiteral("服务器的回答无法识别（%1）").arg(result),
                 QStringLiteral("第 %1 个事件：record_event 的结果为 %2")
                     .arg(event.sequence)
                     .arg(result.isNull() ? QStringLiteral("NULL") : result));
            return;
        }
        pending_.removeFirst();
        sentThrough_[event.client] = std::max(sentThrough_.value(event.client, 0), event.sequence);
        sent = true;
        if (refusal)
            emit refused(event, *refusal);
        else
            emit acknowledged(event.client, event.sequence);
    }
    if (sent) {
        reportWaiting();
        reportState();
    }
    if (connected_ && known_ && !checked_ && pending_.isEmpty())
        readTotals();
}

void SharedWorker::notified(const QString &name, const QVariant &payload) {
    if (name != channel || payload.toString() != tally_)
        return;
    trailing_->start();
    if (reread_->isActive())
        return;
    // At once after a quiet spell; within a burst, one read every 100 ms.
    const qint64 since = lastRead_.isValid() ? lastRead_.elapsed() : rereadMilliseconds;
    reread_->start(int(std::max<qint64>(0, rereadMilliseconds - since)));
}

void SharedWorker::readTotals() {
    if (!connected_)
        return;
    const StallWatch::Call call(stallWatch_);
    QSqlQuery query(db_);
    query.prepare(QStringLiteral("SELECT client::text, a, b, c, d FROM "
                                 "zelvora.tally_counts WHERE tally = ?"));
    query.addBindValue(tally_);
    if (!query.exec()) {
        fail(QStringLiteral("无法读取共享统计"), detailOf(query.lastError()));
        return;
    }
    SharedTotals totals;
    while (query.next()) {
        ++totals.clients;
        const bool own =
            QUuid::fromString(query.value(0).toString()) == QUuid::fromString(file_.client);
        for (int n = 0; n < 4; ++n) {
            const qint64 count = query.value(1 + n).toLongLong();
            // Added up without wrapping: a total past the 64-bit range is said, never shown,
            // and this file's own events go on being sent.
            if (__builtin_add_overflow(totals.all[size_t(n)], count, &totals.all[size_t(n)]))
                totals.tooLarge = true;
            if (own)
                totals.own[size_t(n)] = count;
        }
    }
    if (totals.tooLarge)
        totals.all = totals.own;
    // Every read is said, changed or not: the window tells how old the others' counts are.
    totals.readAt = QDateTime::currentMSecsSinceEpoch();
    emit totalsChanged(totals);
    lastTotals_ = totals;
    // At every read, the health check's every 5 s among them, not only after a connection: a
    // restore of the server, a hand edit or a lost transaction is repaired while the window
    // stays open.
    if (pending_.isEmpty() && known_)
        check(totals);
}

void SharedWorker::check(const SharedTotals &totals) {
    checked_ = true;
    std::array<qint64, 4> difference{};
    for (size_t n = 0; n < 4; ++n)
        difference[n] = file_.own[n] - totals.own[n];
    // Each change of the difference is said once, back to none too: the window repairs what
    // the server lacks, and keeps what it holds beyond the file, which then differs alike at
    // every read.
    if (difference == said_)
        return;
    said_ = difference;
    emit differs(difference);
}

void SharedWorker::reportWaiting() {
    const qint64 answers = AnswersOf(pending_);
    if (waiting_ != answers)
        emit waitingChanged(answers);
    waiting_ = answers;
}

void SharedWorker::reportState() {
    emit stateChanged(connected_ ? SharedState{true, {}, {}}
                                 : SharedState{false, reason_, detail_});
}
