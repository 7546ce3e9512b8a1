// The shared tally's costs on a local server: a typed answer to its commit (median and 99th
// percentile) against the local durable replace alone, a paste of 10,000 as one transaction,
// and the time from another client's commit to this window's totals. With "--client N", one
// of the clients that type N answers each at once (run by shared_bench.py).

#include "add_sum.h"
#include "mRWINI.h"
#include "shared/shared_outbox.h"
#include "shared/shared_tally.h"
#include "sharing_loader.h"
#include "tally_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Runs the event loop until done() holds, at most timeoutMs.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// One client: a tally file of its own shared to tally, linked to the server.
struct Client {
    QTemporaryDir folder;
    TallyStore store;
    StoreScope scope;
    SharedLink *link = nullptr;
    ServerAnswers answers;
    bool connected = false;
    std::optional<SharedTotals> totals;

    explicit Client(const QString &tally)
        : store(folder.filePath(QStringLiteral("bench.ini")))
        , scope(store) {
        ShareOutcome outcome;
        ShareTally(QStringLiteral("office"), tally, store.file(), &NewEventId, &outcome);
        store.setSaveFilter([this](const QByteArray &read, const QByteArray &content) {
            return WithEventInOutbox(read, content, answers, &NewEventId);
        });
        QString reason;
        link = LoadSharedLink(&reason);
        if (!link) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            std::exit(1);
        }
        link->acknowledged = [this](const QString &client, qint64 sequence) {
            answers.acknowledged[client] = sequence;
        };
        link->stateChanged = [this](const SharedState &state) { connected = state.connected; };
        link->totalsChanged = [this](const SharedTotals &now) { totals = now; };
        const std::optional<SharedSetting> setting = ReadSharedSetting(content());
        link->start(setting->service, setting->tally);
        waitFor([this] { return connected; });
    }

    qint64 acknowledged() const {
        return answers.acknowledged.isEmpty() ? 0 : *answers.acknowledged.cbegin();
    }

    QByteArray content() {
        const mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
        return mRWINI::ReadIniFile().value_or(QByteArray());
    }

    // Records answers as one event (one save), hands the outbox to the link; the sequence.
    qint64 record(int answers) {
        mRWINI::Batch batch;
        for (int i = 0; i < answers; ++i)
            AddSum(quint8(1 + i % 4));
        const mRWINI::Batch::Result result = batch.finish();
        const QByteArray saved = result.file.content;
        const qint64 sequence = ReadSharedSetting(saved)->sequence;
        link->fileSaved(SharedFileState{ReadSharedSetting(saved)->client, CountsIn(saved), saved});
        return sequence;
    }
};

// Each answer is an event of its own, the next typed once the last one is committed, as fast
// as the client can: the server's share of the work, not an outbox that grows.
int runClient(int answers) {
    Client client(QStringLiteral("bench-many"));
    for (int i = 0; i < answers; ++i) {
        const qint64 sequence = client.record(1);
        if (!waitFor([&] { return client.acknowledged() >= sequence; }))
            return 1;
    }
    client.link->end();
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--client")
        return runClient(QByteArray(argv[2]).toInt());

    Client client(QStringLiteral("bench"));
    std::vector<double> local;
    std::vector<double> committed;
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer clock;
        clock.start();
        const qint64 sequence = client.record(1);
        local.push_back(double(clock.nsecsElapsed()) / 1e6);
        waitFor([&] { return client.acknowledged() >= sequence; });
        committed.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("shared tally, typed answer: local durable replace median %.2f ms, 99th "
                "percentile %.2f ms; to the server's commit median %.2f ms, 99th percentile "
                "%.2f ms (300 answers)\n",
                percentile(local, 0.5), percentile(local, 0.99), percentile(committed, 0.5),
                percentile(committed, 0.99));

    QElapsedTimer paste;
    paste.start();
    const qint64 pasted = client.record(10000);
    const double pasteLocal = double(paste.nsecsElapsed()) / 1e6;
    waitFor([&] { return client.acknowledged() >= pasted; });
    std::printf("shared tally, a paste of 10,000 answers: saved in %.1f ms, committed as one "
                "transaction %.1f ms after it began\n",
                pasteLocal, double(paste.nsecsElapsed()) / 1e6);

    // Another client's commit, made here on a connection of its own, to this window's totals.
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
    other.setConnectOptions(QStringLiteral("service=office"));
    if (!other.open()) {
        std::fprintf(stderr, "the other client cannot connect\n");
        return 1;
    }
    const QString otherClient = NewEventId();
    std::vector<double> seen;
    for (int i = 0; i < 100; ++i) {
        // Commits closer than 100 ms are read together, at most every 100 ms.
        waitFor([&] { return false; }, 150);
        const qint64 before = client.totals ? client.totals->all[1] : 0;
        QElapsedTimer clock;
        clock.start();
        QSqlQuery query(other);
        query.prepare(QStringLiteral(
            "SELECT zelvora.record_event(?::uuid, ?::uuid, 'bench', ?, 0, 1, 0, 0)"));
        query.addBindValue(NewEventId());
        query.addBindValue(otherClient);
        query.addBindValue(i + 1);
        query.exec();
        waitFor([&] { return client.totals && client.totals->all[1] > before; });
        seen.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("shared tally, another client's commit to this window's totals: median %.1f ms, "
                "99th percentile %.1f ms (100 commits 150 ms apart; the repaint adds one "
                "frame)\n",
                percentile(seen, 0.5), percentile(seen, 0.99));
    client.link->end();
    return 0;
}
