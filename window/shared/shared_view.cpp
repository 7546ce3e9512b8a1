/*
 * Joins a tally file to a shared tally and keeps the window's line and report in step with the
 * server. Joining and opening both end in start, which installs the save filter and the count
 * hook, then loads the link and sets its callbacks before starting it. From then on eventHandled
 * passes each saved content to fileSaved, which renews the ledger and hands the file to the link.
 * The link answers through the callbacks, which update answers_, totals_, waiting_ and state_;
 * showLine builds the text from these. Changes to the file run inside handleAndRefresh, and
 * lastRead_ is where start finds the setting.
 */
#include "shared/shared_view.h"

#include "input_controller.h"
#include "service_files.h"
#include "shared/shared_tally.h"
#include "shared_commands.h"
#include "sharing_loader.h"
#include "status_line.h"
#include "status_text.h"
#include "tally_store.h"

#include <QAction>
#include <QDateTime>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace {

QString countsText(const std::array<qint64, 4> &counts) {
    return QStringLiteral("A=%1，B=%2，C=%3，D=%4")
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2])
        .arg(counts[3]);
}

} // namespace

SharedView::SharedView(QWidget *window, InputController &controller, const QString &absolutePath,
                       std::function<void(const QString &)> notify)
    : QObject(window)
    , controller_(controller)
    , path_(absolutePath)
    , notify_(std::move(notify))
    , line_(MakeStatusLine(window, QStringLiteral("SharedLine"), true))
    , age_(new QTimer(this)) {
    loadLink = &LoadSharedLink;
    age_->setInterval(1000);
    connect(age_, &QTimer::timeout, this, &SharedView::showLine);
    share = new QAction(QStringLiteral("共享统计…"), this);
    unshare = new QAction(QStringLiteral("退出共享统计"), this);
    share->setWhatsThis(QStringLiteral("共享统计…：加入服务器上的共享统计（未共享时）"));
    unshare->setWhatsThis(QStringLiteral("退出共享统计（已共享时）"));
    connect(share, &QAction::triggered, this, &SharedView::shareFile);
    connect(unshare, &QAction::triggered, this, &SharedView::unshareFile);
    // Cancel gives nullopt and ends quietly; OK on an empty box gives an empty name, which goes on
    // to ParseSharedName.
    chooseSharedName = [window]() -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(
            window, QStringLiteral("共享统计"),
            QStringLiteral("服务/共享统计名（服务见 ~/.pg_service.conf），如 office/第3题："),
            QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(name.trimmed()) : std::nullopt;
    };
}

void SharedView::addEntries(QMenu *menu) {
    // Before the first successful read lastRead_ is empty, and the menu offers joining.
    const bool shared = lastRead_ && ReadSharedSetting(*lastRead_);
    menu->addAction(shared ? unshare : share);
}

void SharedView::shareFile() {
    const std::optional<QString> name = chooseSharedName();
    if (!name)
        return;
    QString service;
    QString tally;
    if (!ParseSharedName(*name, &service, &tally)) {
        notify_(QStringLiteral("“%1”不是 服务/共享统计名（服务名只用字母、数字、_、- 和 .）")
                    .arg(*name));
        return;
    }
    if (!ServiceIsDefined(service)) {
        notify_(UndefinedServiceMessage(service));
        return;
    }
    // The link of this run is made once: a file shared again after leaving waits for the
    // next start.
    if (link_) {
        notify_(QStringLiteral("请重新打开窗口，再加入共享统计"));
        return;
    }
    StoreStatus status;
    // Two results are checked: status tells whether the store worked, outcome whether the file
    // joined. Only when both are good may start run, since it takes the setting from lastRead_.
    ShareOutcome outcome = ShareOutcome::Joined;
    controller_.handleAndRefresh(
        [&] { status = ShareTally(service, tally, path_, &NewEventId, &outcome); });
    if (!status.ok()) {
        notify_(QStringLiteral("无法加入共享统计 %1：%2").arg(tally, DescribeStatus(status)));
        return;
    }
    if (outcome != ShareOutcome::Joined) {
        notify_(ShareOutcomeMessage(outcome, tally));
        return;
    }
    notify_(QStringLiteral("已加入共享统计 %1（服务 %2）").arg(tally, service));
    start();
}

void SharedView::unshareFile() {
    StoreStatus status;
    qint64 waiting = 0;
    controller_.handleAndRefresh([&] { status = UnshareTally(answers_, &waiting); });
    if (!status.ok()) {
        notify_(QStringLiteral("无法退出共享统计：%1").arg(DescribeStatus(status)));
        return;
    }
    // With events still waiting, the file is not treated as left: the filter, the hook and the
    // link all stay in place.
    if (waiting > 0) {
        notify_(WaitingEventsMessage(waiting));
        return;
    }
    // Undoes what start installed. A filter left behind would go on adding events to an unshared
    // file, and a leftover hook would go on replacing its counts. totals_ is reset before the
    // labels are refreshed, and the empty tally_ stops eventHandled from forwarding saves. link_
    // keeps its pointer, which is how shareFile knows that this run has had its link.
    CurrentStore().setSaveFilter({});
    controller_.countsShown = {};
    if (link_)
        link_->end();
    totals_.reset();
    tally_.clear();
    controller_.refreshLabels();
    line_->hide();
    emit shownChanged();
    notify_(QStringLiteral("已退出共享统计；服务器上已有的计数保留"));
}

void SharedView::start() {
    std::optional<SharedSetting> setting = lastRead_ ? ReadSharedSetting(*lastRead_) : std::nullopt;
    if (!setting)
        return;
    // Set before the checks below, because their messages and the line name the tally.
    tally_ = setting->tally;
    // The file names a service and nothing else: a value with options of its own could aim the
    // connection, and the operator's password, at another server.
    if (!IsServiceName(setting->service)) {
        state_ = SharedState{false, QStringLiteral("服务名无效"), {}};
        notify_(QStringLiteral("统计文件中的服务名“%1”无效（只能用字母、数字、_、- 和 .），"
                               "不连接服务器")
                    .arg(setting->service));
        showLine();
        return;
    }
    StoreStatus status;
    controller_.handleAndRefresh([&] {
        if (RenewClientIfMoved(path_, &NewEventId, &status))
            notify_(
                QStringLiteral("此统计文件是从别处复制来的，已作为另一个统计文件加入共享统计 %1；"
                               "文件里原有的计数不会再次计入。")
                    .arg(tally_));
    });
    if (!status.ok()) {
        notify_(QStringLiteral("无法加入共享统计 %1：%2").arg(tally_, DescribeStatus(status)));
        return;
    }
    // Read again because the renewal may have given the file a new client id; the first reading
    // would still hold the old one.
    setting = lastRead_ ? ReadSharedSetting(*lastRead_) : std::nullopt;
    if (!setting)
        return;
    // A copy, since each event handled later replaces lastRead_.
    const QByteArray content = *lastRead_;
    // Each save puts its event into the outbox, and leaves out what the server acknowledged.
    CurrentStore().setSaveFilter([this](const QByteArray &read, const QByteArray &content) {
        return WithEventInOutbox(read, content, answers_, &NewEventId);
    });
    controller_.countsShown = [this](const std::array<qint64, 4> &file) {
        return shownCounts(file);
    };
    QString reason;
    link_ = loadLink(&reason);
    // Without a link the file stays shared: the filter still fills the outbox at each save, and
    // the line shows the reason and what waits.
    if (!link_) {
        state_ = SharedState{false, reason, {}};
        fileSaved(content);
        return;
    }
    link_->acknowledged = [this](const QString &client, qint64 sequence) {
        // The highest number wins, so a late or repeated answer cannot move it back: after 7, a 6
        // leaves 7. A client not seen before starts from 0.
        answers_.acknowledged[client] = std::max(answers_.acknowledged.value(client), sequence);
        showLine();
    };
    link_->clashed = [this](const OutboxEvent &event) { clashed(event); };
    link_->refused = [this](const OutboxEvent &event, const QString &why) { refused(event, why); };
    link_->waitingChanged = [this](qint64 answers) {
        waiting_ = answers;
        showLine();
    };
    link_->totalsChanged = [this](const SharedTotals &totals) {
        // Compared before totals_ is overwritten. Equal counts are still stored, because readAt
        // may be newer and the age on the line is reckoned from it; only the report's redraw is
        // spared.
        const bool same = totals_ && totals_->sameCounts(totals);
        totals_ = totals;
        if (!same)
            controller_.refreshLabels();
        showLine();
    };
    link_->stateChanged = [this](const SharedState &state) {
        state_ = state;
        showLine();
    };
    link_->differs = [this](const std::array<qint64, 4> &difference) { differs(difference); };
    // The callbacks are in place and the state says connecting before the link starts. The file
    // follows start, so the link knows its tally by then.
    state_ = SharedState{false, QStringLiteral("正在连接"), {}};
    link_->start(setting->service, setting->tally);
    fileSaved(content);
}

// Nothing while the file is not shared, which differs from 0, a shared file without answers.
// Counts of 2, 5, 0 and 0 give 7.
std::optional<qint64> SharedView::fileAnswers() const {
    if (tally_.isEmpty())
        return std::nullopt;
    qint64 answers = 0;
    for (const qint64 count : ledger_.file)
        answers += count;
    return answers;
}

void SharedView::closing() {
    if (link_ && !answers_.acknowledged.isEmpty())
        controller_.handleAndRefresh([&] { DropAcknowledged(answers_); });
}

void SharedView::eventHandled(const mRWINI::Batch::Result &result) {
    if (result.file.status != TallyRead::Status::Read)
        return;
    lastRead_ = result.file.content;
    // tally_ is set only in start, so the save that joins the file is not forwarded from here;
    // start passes the content on itself.
    if (!tally_.isEmpty() && result.saved())
        fileSaved(result.file.content);
}

void SharedView::fileSaved(const QByteArray &content) {
    const std::optional<SharedSetting> setting = ReadSharedSetting(content);
    if (!setting)
        return;
    // The surplus was measured for the old client id and would be added wrongly to the counts
    // under a new one.
    if (setting->client != client_)
        serverAhead_ = {};
    client_ = setting->client;
    ledger_ = LedgerOf(content, SharedNameOf(*setting));
    refusedAnswers_ = AnswersOf(ReadRefused(content));
    // The link reads the outbox on its own thread and says what waits; without one, it is
    // read here.
    if (link_)
        link_->fileSaved(SharedFileState{client_, ledger_.own(), content});
    else
        waiting_ = AnswersOf(ReadOutbox(content));
    showLine();
}

std::array<qint64, 4> SharedView::shownCounts(const std::array<qint64, 4> &file) const {
    if (!totals_)
        return file;
    // The server's total holds this file's current id as far as it has its events, and what
    // the file carried under earlier ids: those are replaced by the file's own counts. (An
    // earlier id's waiting events are left to the server: a copy's may be there already.)
    std::array<qint64, 4> shown{};
    // If the server has 7 A in all, 5 of them under this id, and the file has 2 with a surplus of
    // 3 and nothing carried, A is 7 - 5 - 0 + 2 + 3 = 7. With 3 in all, none under the new id, 2
    // carried and 2 in the file, it is 3 - 0 - 2 + 2 + 0 = 3.
    for (size_t n = 0; n < 4; ++n)
        shown[n] =
            totals_->all[n] - totals_->own[n] - ledger_.carried[n] + file[n] + serverAhead_[n];
    return shown;
}

void SharedView::differs(const std::array<qint64, 4> &difference) {
    // What the server lacks of this id goes once, as an event of its own; what it holds beyond
    // the file is never taken back from it.
    std::array<qint64, 4> missing{};
    std::array<qint64, 4> ahead{};
    // Splits the signed difference by option: {-3, -1, 0, 0} gives ahead {3, 1, 0, 0} and nothing
    // missing, so no event is made; {2, 0, 0, 0} gives 2 missing A.
    for (size_t n = 0; n < 4; ++n) {
        missing[n] = std::max<qint64>(0, difference[n]);
        ahead[n] = std::max<qint64>(0, -difference[n]);
    }
    // The same surplus reported again is not announced twice. One that falls back to zero
    // refreshes the report without a notice.
    if (ahead != serverAhead_) {
        serverAhead_ = ahead;
        controller_.refreshLabels();
        if (ahead != std::array<qint64, 4>{})
            notify_(QStringLiteral("服务器上本文件的计数多于文件（%1；文件可能从旧备份恢复）："
                                   "文件的计数不变，共享统计保留服务器的计数。")
                        .arg(countsText(ahead)));
    }
    if (missing == std::array<qint64, 4>{})
        return;
    StoreStatus status;
    controller_.handleAndRefresh([&] { status = AddCorrection(missing, NewEventId()); });
    notify_(status.ok()
                ? QStringLiteral("服务器缺少本文件的部分答案（可能从旧备份恢复），已重新发送：%1")
                      .arg(countsText(missing))
                : QStringLiteral("服务器缺少本文件的部分答案，但无法记下待发送的答案：%1")
                      .arg(DescribeStatus(status)));
}

void SharedView::clashed(const OutboxEvent &event) {
    StoreStatus status;
    // The save made here brings the new client id to fileSaved, which hands the link the file
    // under that id.
    controller_.handleAndRefresh([&] { status = MoveClashedEvents(event, path_, &NewEventId); });
    if (!status.ok()) {
        notify_(QStringLiteral("服务器上已有本文件同一编号的其他答案，但无法改用新的共享编号：%1")
                    .arg(DescribeStatus(status)));
        return;
    }
    notify_(QStringLiteral("服务器上已有本文件同一编号的其他答案（文件可能从备份恢复或被复制）："
                           "待发送的答案改用新的共享编号发送，不会重复计入。"));
}

void SharedView::refused(const OutboxEvent &event, const QString &why) {
    // Noted before the file is changed, so that the save filter, which is given answers_, already
    // knows of the refusal during that save.
    answers_.refused.insert(event.id);
    StoreStatus status;
    controller_.handleAndRefresh([&] { status = KeepRefusedApart(event); });
    notify_(
        QStringLiteral("%1：%2 个答案只计入本文件，不再发送（%3）")
            .arg(why)
            .arg(AnswersOf({event}))
            .arg(countsText(event.change)) +
        (status.ok() ? QString() : QStringLiteral("；无法记下：%1").arg(DescribeStatus(status))));
    showLine();
}

void SharedView::showLine() {
    const qint64 waiting = waiting_;
    QString text;
    // Both are needed: connected but without totals, the line still says 未连接, with 正在连接 when no
    // reason is given.
    if (state_.connected && totals_) {
        // The server counts its clients, one a tally file, not machines.
        const bool none = waiting == 0 && totals_->all == std::array<qint64, 4>{} &&
                          ledger_.file == std::array<qint64, 4>{};
        const QString sending =
            waiting > 0 ? QStringLiteral("%1 个答案待发送").arg(waiting) : QStringLiteral("已同步");
        text =
            totals_->tooLarge
                ? QStringLiteral("共享统计 %1：服务器上的总数超出范围，只显示本机的计数，")
                          .arg(tally_) +
                      sending
            : none
                ? QStringLiteral("共享统计 %1：尚无答案").arg(tally_)
                : QStringLiteral("共享统计 %1：%2 个统计文件，").arg(tally_).arg(totals_->clients) +
                      sending;
        age_->stop();
    } else {
        text =
            QStringLiteral("共享统计 %1：未连接（%2），%3 个答案待发送")
                .arg(tally_, state_.reason.isEmpty() ? QStringLiteral("正在连接") : state_.reason)
                .arg(waiting);
        if (totals_) {
            // Whole seconds, rounded down: 12,900 ms shows as 12. A clock set back would give a
            // negative age, shown as 0.
            const qint64 seconds = (QDateTime::currentMSecsSinceEpoch() - totals_->readAt) / 1000;
            text +=
                QStringLiteral("；其他统计文件的计数为 %1 秒前").arg(std::max<qint64>(0, seconds));
            // Starting a running QTimer begins its interval anew, so frequent calls could put off
            // the tick for good.
            if (!age_->isActive())
                age_->start();
        }
    }
    if (refusedAnswers_ > 0)
        text += QStringLiteral("；%1 个答案未被服务器接受").arg(refusedAnswers_);
    // The tooltip keeps this file's own counts in view while the report shows the shared ones; the
    // state's detail is added only while not connected.
    line_->setToolTip(QStringLiteral("本机计数：%1").arg(countsText(ledger_.file)) +
                      (state_.connected || state_.detail.isEmpty()
                           ? QString()
                           : QStringLiteral("\n") + state_.detail));
    if (ShowStatusLine(line_, text, false))
        emit shownChanged();
}
