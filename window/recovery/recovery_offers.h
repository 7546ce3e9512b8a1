#pragma once

#include "recovery/recovery_file.h"
#include "recovery/recovery_keeper.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class InputController;
class QWidget;

// The window's side of recovery files: keeps the file of what is held after every event, and
// offers the entries of earlier runs on this tally file (at start, and with Ctrl+R while
// nothing is held): 记录, 稍后 or 删除 (asked again first).
class RecoveryOffers : public QObject {
    Q_OBJECT

public:
    // notify puts a warning in the notice; showNote shows a recovered note in the note box.
    RecoveryOffers(QWidget *window, InputController &controller,
                   std::function<void(const QString &)> notify,
                   std::function<void(const QString &)> showNote);

    // Where held answers are kept on disk while their save fails; none when empty.
    void setFolder(const QString &folder);
    // Offers every entry of earlier runs that the tally file does not mark as recorded.
    void offer();
    // After every event: rewrites the recovery file while answers are held (note is the note
    // box's text), and ends it once none are.
    void keep(const QString &note);
    // The notice's lines: why what is held is in memory only; the entries left for later,
    // while nothing is held.
    std::optional<QString> keepingProblem() const;
    std::optional<QString> leftForLater(bool nothingHeld) const;
    // Takes the mark of an ended entry out now (see DropRecoveryMark), for a run that ends
    // before the event that would.
    void dropPendingMark();

private:
    // Records the answers of entry and ends it; a refused recording keeps it and says why.
    void record(const RecoveryEntry &entry);
    void end(const RecoveryEntry &entry);
    // Asks before the answers of entry are deleted unrecorded (default no).
    bool confirmDeleting(const RecoveryEntry &entry);
    void dropMarkSoon();

    QWidget *window_;
    InputController &controller_;
    std::function<void(const QString &)> notify_;
    std::function<void(const QString &)> showNote_;
    // The recovery file of what is held; none without a recovery folder.
    std::optional<RecoveryKeeper> keeper_;
    // Entries of earlier runs the operator left for later (稍后 or a refused recording).
    int later_ = 0;
    // An entry has ended since the mark last left the file.
    bool markPending_ = false;
};
