#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// How a second copy started on the same tally file asks the running copy to bring its window
// to the front: a local socket that only this account may reach, named
// "zelvora-<user id>-<hash of the fully resolved tally path>". Where $XDG_RUNTIME_DIR is set
// the name is the socket's full path in that folder (private to the account, emptied at
// logout); otherwise Qt keeps the socket in the temporary folder.
QString RaiseChannelName(const QString &tallyPath);

// In the running copy: calls raise whenever a second copy asks. A socket left by a copy that
// crashed is replaced; where no socket can be made, nothing is raised.
class RaiseListener : public QObject {
public:
    RaiseListener(const QString &name, QObject *parent, std::function<void()> raise);

private:
    QLocalServer *server_;
    std::function<void()> raise_;
};

// In a second copy: asks the running copy to raise its window, waiting at most timeoutMs.
// Returns whether it was asked.
bool AskToRaise(const QString &name, int timeoutMs = 2000);
