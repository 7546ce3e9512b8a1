#pragma once

#include "mRWINI.h"
#include "shared/shared_history.h"
#include "shared_link.h"

#include <QObject>

#include <functional>
#include <optional>

class InputController;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QWidget;

// The window's side of a shared tally file: loads the sharing plugin when the file is shared
// (an unshared file never loads it), puts each save's event into the file's outbox and hands
// the outbox to the link, shows every machine's totals in the report, and says on a line below
// the version line whether the tally is in step: "共享统计 NAME：4 台电脑，已同步".
class SharedView : public QObject {
    Q_OBJECT

public:
    // notify: a warning for the window's notice.
    SharedView(QWidget *window, InputController &controller, const QString &absolutePath,
               std::function<void(const QString &)> notify);

    // When the file as the window last read it is shared: gives it a client id of its own if it
    // was copied here, loads the plugin and starts the link. After the window is shown.
    void start();

    // The tools menu gains 共享统计… (while the file is not shared) or 退出共享统计.
    void addEntries(QMenu *menu);
    QAction *share;
    QAction *unshare;
    // The shared tally the operator names ("office/第3题"; nothing when the box is
    // cancelled); an input box. Tests replace it.
    std::function<std::optional<QString>()> chooseSharedName;

    // The line, a child of the window; hidden while the file is not shared.
    QLabel *line() const { return line_; }
    // After every handled event: a save hands the file's outbox to the link; the file as read
    // is kept for start.
    void eventHandled(const mRWINI::Batch::Result &result);

    // The file's own answers while it is shared (the report shows the shared tally's).
    std::optional<qint64> fileAnswers() const;

    // The window closes: the events the server acknowledged leave the outbox.
    void closing();

    // Where the link comes from: the plugin (LoadSharedLink). Tests replace it.
    std::function<SharedLink *(QString *reason)> loadLink;

signals:
    // The line changed: the window lays itself out again.
    void shownChanged();

private:
    void shareFile();
    void unshareFile();
    void fileSaved(const QByteArray &content);
    void showLine();
    void differs(const std::array<qint64, 4> &difference);
    void clashed(const OutboxEvent &event);
    void refused(const OutboxEvent &event, const QString &why);
    // The counts the report shows: every other file's, as the server last gave them, and this
    // file's own, which are never behind, each answer once (see the README's 共享统计).
    std::array<qint64, 4> shownCounts(const std::array<qint64, 4> &file) const;

    InputController &controller_;
    QString path_;
    std::function<void(const QString &)> notify_;
    QLabel *line_;
    SharedLink *link_ = nullptr;
    QString tally_;
    ServerAnswers answers_;
    std::optional<SharedTotals> totals_;
    SharedState state_;
    QString client_;
    // The answers of the outbox's events the server has not answered yet.
    qint64 waiting_ = 0;
    SharedLedger ledger_;
    qint64 refusedAnswers_ = 0;
    // What the server holds of the current id beyond the file's counts (the file was restored
    // from an older backup): kept in the shared total until the file takes another id.
    std::array<qint64, 4> serverAhead_{};
    // Ticks while the server does not answer, so that the line says how old the totals are.
    QTimer *age_;
    std::optional<QByteArray> lastRead_;
};
