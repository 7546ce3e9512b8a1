/*
 * Starts the sheet window in a fixed order: the folder is found or made, the item files and 答卷.csv
 * are locked, the test is opened, and only then is a window shown. A refusal on the way returns at
 * once, and the locks taken so far go with their owners. The locks are locals of RunSheetWindow,
 * so they last until it returns, after the event loop has ended.
 */
#include "test/sheet_start.h"

#include "close_on_signal.h"
#include "lock_use.h"
#include "message_box.h"
#include "resolved_path.h"
#include "save_mode.h"
#include "status_text.h"
#include "tally_lock.h"
#include "test/sheet_handover.h"
#include "test/sheet_refusal.h"
#include "test/sheet_window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

void WaitForTheWindowHandingOver() {
    bool given = false;
    // A value that is no number, or not above zero, ends the wait at once: kill() takes 0 and
    // negative ids as process groups.
    const qint64 pid = qEnvironmentVariable("ZELVORA_AFTER").toLongLong(&given);
    qunsetenv("ZELVORA_AFTER");
    if (!given || pid <= 0)
        return;
    const QDeadlineTimer deadline(10000);
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but
    // belongs to another user. Once the deadline has passed the start goes on, and the locks
    // decide.
    while (::kill(pid_t(pid), 0) == 0 || errno == EPERM) {
        if (deadline.hasExpired())
            return;
        QThread::msleep(20);
    }
}

int RunSheetWindow(const QString &folder, int items) {
    const QString returnTo = qEnvironmentVariable("ZELVORA_RETURN_TO");
    // Unset once read, so that programs started from here do not inherit it.
    qunsetenv("ZELVORA_RETURN_TO");
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    // A new test's folder is made, one level only: a mistyped parent is refused, not built.
    const QFileInfo place(absolute);
    const QString shown = QDir::toNativeSeparators(absolute);
    if (place.exists() && !place.isDir())
        return RefuseStart(QStringLiteral("整卷录入需要文件夹，而这是一个文件：\n%1").arg(shown));
    if (!place.exists() && !QFileInfo(place.absolutePath()).isDir())
        return RefuseStart(
            QStringLiteral("无法新建整卷录入的文件夹，因为上一级文件夹不存在：\n%1").arg(shown));
    if (!place.exists() && !QDir().mkdir(absolute))
        return RefuseStart(QStringLiteral("无法新建整卷录入的文件夹：\n%1").arg(shown));
    // Declared before the locks and the window, so it is destroyed after both; the window's
    // destructor still calls it.
    WholeSheets sheets(absolute, items);
    std::vector<std::unique_ptr<TallyLock>> locks;
    bool noLocks = false;
    for (int item = 0; item < items; ++item) {
        const QString path = sheets.itemPath(item);
        locks.push_back(std::make_unique<TallyLock>(ResolvedPath(path)));
        if (locks.back()->outcome() == TallyLock::Outcome::Unavailable)
            return RefuseStart(
                QStringLiteral("无法锁定 %1：%2")
                    .arg(QDir::toNativeSeparators(path),
                         DescribeStatus(StoreStatus::fromErrno(locks.back()->error()))));
        // Remembered over all the files, so that one notice is enough however many of them cannot
        // be locked.
        noLocks = noLocks || locks.back()->outcome() == TallyLock::Outcome::NoLocks;
        if (const std::optional<QString> why = UseLock(*locks.back(), sheets.store(item), path))
            return RefuseStart(*why);
    }
    // 答卷.csv is held too: readers still read it, another window never writes it.
    const QString csv = AnswerSheetsPath(absolute);
    TallyLock sheetsLock(ResolvedPath(csv));
    if (sheetsLock.outcome() == TallyLock::Outcome::Unavailable)
        return RefuseStart(QStringLiteral("无法锁定 %1：%2")
                               .arg(QDir::toNativeSeparators(csv),
                                    DescribeStatus(StoreStatus::fromErrno(sheetsLock.error()))));
    if (const std::optional<QString> why = LockRefusal(sheetsLock, csv))
        return RefuseStart(*why);
    noLocks = noLocks || sheetsLock.outcome() == TallyLock::Outcome::NoLocks;
    // LockRefusal() has let this outcome through, so a save mode is expected here and is read
    // without a test.
    sheets.setSheetsSaveMode(*SaveModeFor(sheetsLock.outcome()), &sheetsLock);
    const WholeSheets::Opening opening = sheets.open();
    if (!opening.opened())
        return RefuseStart(SheetRefusalText(opening, items));

    SheetWindow window(sheets, opening.tornSheet);
    if (const std::optional<PasteOutcome> &paste = opening.lastPaste)
        window.addNotice(paste->recorded
                             ? QStringLiteral("上次粘贴的 %1 张已全部记录").arg(paste->sheets)
                             : QStringLiteral("上次粘贴未完成，未记录任何一张；请重新粘贴"));
    if (noLocks)
        window.addNotice(QStringLiteral("此处的文件系统不支持文件锁，无法阻止两个 Zelvora "
                                        "同时使用这些统计文件，请确保只打开一个窗口。"));
    CloseOnTerminationSignals(window);
    window.show();
    const int status = QApplication::exec();
    // 结束整卷录入 of a test that F7 began: the window it came from opens again.
    if (window.returning() && !returnTo.isEmpty())
        StartHandingOver({returnTo}, window.pos());
    // 1 tells the caller that an item file or the sheet in hand could not be kept.
    return window.endedCleanly() ? status : 1;
}
