#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// How a second copy started on the same tally file asks the running copy to bring its window
// to the front: a Unix socket that only this account may reach, at
// "<folder>/zelvora-<user id>-<hash of the fully resolved tally path>", the folder being
// $XDG_RUNTIME_DIR (private to the account, emptied at logout) where it is set, and the
// temporary folder otherwise.
QString RaiseChannelName(const QString &tallyPath);

// In the running copy: calls raise whenever a second copy asks. The socket is made in a
// private folder with mode 0600 and only then moved to its name, replacing one left by a copy
// that crashed (this copy holds the tally lock); it goes with the listener. Where no socket
// can be made (a name too long, a folder that refuses it, another account's file in its
// place), nothing is raised.
class RaiseListener : public QObject {
public:
    RaiseListener(const QString &name, QObject *parent, std::function<void()> raise);
    ~RaiseListener() override;

private:
    void accept();

    QString name_;
    int socket_ = -1;
    QSocketNotifier *listening_ = nullptr;
    std::function<void()> raise_;
};

// In a second copy: asks the running copy to raise its window, waiting at most timeoutMs.
// Only a socket of this account is asked. Returns whether it was asked.
bool AskToRaise(const QString &name, int timeoutMs = 2000);
