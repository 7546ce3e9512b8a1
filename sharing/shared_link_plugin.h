#pragma once

#include "shared_link.h"

#include "worker_thread.h"

#include <QObject>
#include <QTimer>

class SharedWorker;

// The plugin's SharedLink: every call is passed to a SharedWorker on a thread of its own and
// returns at once, so a slow server or network never holds up typing; what the worker reports
// comes back on the window's thread. Once ended, every call does nothing.
class SharedLinkPlugin : public QObject, public SharedLink {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SharedLink_iid)
    Q_INTERFACES(SharedLink)

public:
    SharedLinkPlugin();
    ~SharedLinkPlugin() override;

    void start(const QString &service, const QString &tally) override;
    void fileSaved(const SharedFileState &file) override;
    QList<std::pair<QString, std::array<qint64, 4>>> readTallies(const QString &service,
                                                                 const QString &prefix,
                                                                 QString *error,
                                                                 QStringList *tooLarge) override;
    ServerAnswers sendWaiting(const QString &service, const QString &tally,
                              const QList<OutboxEvent> &outbox, QString *error) override;
    bool end() override;

private:
    SharedWorker *worker_;
    WorkerThread thread_;
    QTimer stallCheck_;
};
