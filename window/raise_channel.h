#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// How a second copy started on the same tally file asks the running copy to bring its window
// to the front: a local socket that only this account may reach, named
// "zelvora-<user id>-<hash of the fully resolved tally path>" (a name, not a path: Qt keeps
// it in the temporary folder).
QString RaiseChannelName(const QString &tallyPath);

// In the running copy: raises window whenever a second copy asks. A socket left by a copy
// that crashed is replaced; where no socket can be made, nothing is raised.
class RaiseListener : public QObject {
public:
    RaiseListener(const QString &name, QWidget *window);

private:
    QLocalServer *server_;
    QWidget *window_;
};

// In a second copy: asks the running copy to raise its window, waiting at most timeoutMs.
// Returns whether it was asked.
bool AskToRaise(const QString &name, int timeoutMs = 2000);
