/*
 * Ties the recovery files to the window: what is held is written out through keeper_, and entries
 * from earlier runs are offered one by one in a box. setFolder has to come first, because keep and
 * offer do nothing without a keeper. An entry is ended only after its answers are in the tally,
 * and the mark in the tally is dropped only after the entry has ended. That order lets a run that
 * stops in between recognise the entry as recorded instead of counting it twice.
 */
#include "recovery/recovery_offers.h"

#include "input_controller.h"
#include "mRWINI.h"
#include "message_box.h"
#include "recovery/recovery_mark.h"
#include "resolved_path.h"
#include "status_text.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// The keeper and the search for entries both use this resolved form, so entries are written and
// looked up under the same path.
QString tallyPath() {
    return ResolvedPath(mRWINI::IniPath(QStringLiteral("Sum")));
}

} // namespace

RecoveryOffers::RecoveryOffers(QWidget *window, InputController &controller,
                               std::function<void(const QString &)> notify,
                               std::function<void(const QString &)> showNote)
    : QObject(window)
    , window_(window)
    , controller_(controller)
    , notify_(std::move(notify))
    , showNote_(std::move(showNote)) {}

void RecoveryOffers::setFolder(const QString &folder) {
    keeper_.emplace(folder, tallyPath());
}

void RecoveryOffers::keep(const QString &note) {
    if (!keeper_)
        return;
    if (keeper_->keep(controller_.held(), note))
        dropMarkSoon();
    controller_.history().heldKeptIn(keeper_->entryId());
    if (const std::optional<StoreStatus> &ended = keeper_->endProblem())
        notify_(QStringLiteral("恢复文件无法删除或标记为已记录：%1；下次启动时请选择删除。")
                    .arg(DescribeStatus(*ended)));
}

// Once its entry has ended, the mark leaves the file in an event of its own, after this one.
void RecoveryOffers::dropMarkSoon() {
    // Several entries may end within one event and queue several calls. The first call clears the
    // flag and drops the mark, and the rest find it false. A direct call to dropPendingMark at the
    // end of a run disarms a queued one in the same way.
    markPending_ = true;
    QTimer::singleShot(0, this, &RecoveryOffers::dropPendingMark);
}

void RecoveryOffers::dropPendingMark() {
    if (std::exchange(markPending_, false))
        controller_.dropRecoveryMark();
}

void RecoveryOffers::offer() {
    if (!keeper_ || keeper_->folder().isEmpty())
        return;
    const QString tally = tallyPath();
    // Counted afresh on each offer, so entries dealt with since the last one no longer show in the
    // notice.
    later_ = 0;
    QList<RecoveryEntry> entries = FindRecoveryEntries(keeper_->folder(), tally);
    // An entry the file marks as recorded was only not ended yet: it ends now, unasked.
    for (const RecoveryEntry &entry :
         RecordedEntries(entries, mRWINI::ReadIniFile().value_or(""))) {
        entries.removeAll(entry);
        end(entry);
    }
    for (const RecoveryEntry &entry : entries) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Zelvora"),
                        QStringLiteral("上次运行时有 %1 个答案%2未能保存（首次失败：%3）：\n%4\n\n"
                                       "现在记录到统计文件吗？")
                            .arg(entry.letters.size())
                            .arg(entry.note ? QStringLiteral("和备注") : QString())
                            .arg(entry.firstFailure.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                            .arg(QDir::toNativeSeparators(tally)),
                        QMessageBox::NoButton, window_);
        box.setTextFormat(Qt::PlainText);
        QPushButton *record = box.addButton(QStringLiteral("记录"), QMessageBox::AcceptRole);
        QPushButton *later = box.addButton(QStringLiteral("稍后"), QMessageBox::RejectRole);
        QPushButton *remove = box.addButton(QStringLiteral("删除"), QMessageBox::DestructiveRole);
        // Both Enter and Esc put the entry off, so a box dismissed by habit neither records nor
        // deletes anything.
        box.setDefaultButton(later);
        box.setEscapeButton(later);
        box.exec();
        if (box.clickedButton() == record) {
            this->record(entry);
        } else if (box.clickedButton() == remove && confirmDeleting(entry)) {
            if (const StoreStatus deleted = DeleteRecoveryFile(entry.file); !deleted.ok())
                notify_(QStringLiteral("无法删除恢复文件 %1：%2")
                            .arg(QDir::toNativeSeparators(entry.file), DescribeStatus(deleted)));
        } else {
            ++later_;
        }
    }
}

// The entry ends only once its answers are in: a refused recording keeps it for later.
void RecoveryOffers::record(const RecoveryEntry &entry) {
    // The note is shown before the recording is tried, so it appears in the note box even when the
    // recording is refused.
    if (entry.note)
        showNote_(*entry.note);
    const StoreStatus recorded = controller_.recordRecovered(entry);
    if (!recorded.ok()) {
        ++later_;
        notify_(QStringLiteral("恢复的 %1 个答案未能记录：%2；恢复文件 %3 保留。")
                    .arg(entry.letters.size())
                    .arg(DescribeStatus(recorded), QDir::toNativeSeparators(entry.file)));
        return;
    }
    end(entry);
}

// If the entry cannot be ended, no removal of the mark is scheduled here: the mark is what lets a
// later offer() end the entry without asking.
void RecoveryOffers::end(const RecoveryEntry &entry) {
    const StoreStatus ended = EndRecoveryEntry(entry, QDateTime::currentDateTime());
    if (ended.ok())
        dropMarkSoon();
    else
        notify_(QStringLiteral("恢复文件 %1 无法删除或标记为已记录：%2；下次启动时请选择删除。")
                    .arg(QDir::toNativeSeparators(entry.file), DescribeStatus(ended)));
}

bool RecoveryOffers::confirmDeleting(const RecoveryEntry &entry) {
    return AskToConfirm(window_, QMessageBox::Warning,
                        QStringLiteral("删除后这 %1 个答案%2将无法恢复。确定删除吗？")
                            .arg(entry.letters.size())
                            .arg(entry.note ? QStringLiteral("和备注") : QString()),
                        QStringLiteral("删除"), QStringLiteral("否"));
}

std::optional<QString> RecoveryOffers::keepingProblem() const {
    // Without a recovery folder there is no keeper and so no problem to report. Where the status
    // names no path, the folder is shown instead.
    const std::optional<StoreStatus> problem = keeper_ ? keeper_->problem() : std::nullopt;
    if (!problem)
        return std::nullopt;
    return QStringLiteral("无法写入恢复文件 %1：%2；这些答案只在内存中。")
        .arg(QDir::toNativeSeparators(problem->path.isEmpty() ? keeper_->folder() : problem->path),
             DescribeStatus(*problem));
}

std::optional<QString> RecoveryOffers::leftForLater(bool nothingHeld) const {
    // With two entries put off, the line reads "有 2 份未记录的答案"; it stays away while newer answers
    // are still held.
    if (later_ == 0 || !nothingHeld)
        return std::nullopt;
    return QStringLiteral("有 %1 份未记录的答案，Ctrl+R 记录").arg(later_);
}
