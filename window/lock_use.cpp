/*
 * Turns the outcome of taking the tally lock into either a save mode for the store or a refusal
 * text; both functions ask SaveModeFor, so they agree on which outcomes let the run go on.
 */
#include "lock_use.h"

#include "raise_channel.h"
#include "save_mode.h"

std::optional<QString> UseLock(TallyLock &lock, TallyStore &store, const QString &tallyPath) {
    if (const std::optional<SaveMode> mode = SaveModeFor(lock.outcome())) {
        if (lock.outcome() == TallyLock::Outcome::Locked)
            RemoveLeftoverTemporary(tallyPath);
        store.setSaveMode(*mode);
        // The tally file's lock moves with every rename of a save.
        store.setRenameFollower(&lock);
        return std::nullopt;
    }
    return LockRefusal(lock, tallyPath);
}

std::optional<QString> LockRefusal(const TallyLock &lock, const QString &tallyPath) {
    if (SaveModeFor(lock.outcome()))
        return std::nullopt;
    if (lock.outcome() == TallyLock::Outcome::InUse) {
        AskToRaise(RaiseChannelName(tallyPath));
        const QString where =
            lock.holder().isEmpty() ? QString() : QStringLiteral("（%1）").arg(lock.holder());
        // Both values go into one arg call, which replaces in a single pass: a path that itself
        // contains %2 is shown as it is.
        return QStringLiteral("统计文件正被另一个正在运行的 Zelvora%2使用：\n%1\n\n"
                              "请使用已打开的窗口。")
            .arg(tallyPath, where);
    }
    return QStringLiteral("锁文件的位置上是别的东西（链接、文件夹或不是 Zelvora 的文件），"
                          "为免损坏它，程序不启动：\n%1")
        .arg(lock.path());
}
