/*
 * Applies one change to a tally file from outside a window: checks the path, takes the lock, makes
 * a store current for the scope, and runs the change inside a batch whose finish gives the save's
 * result.
 */
#include "locked_change.h"

#include "mRWINI.h"
#include "resolved_path.h"
#include "save_mode.h"
#include "status_text.h"
#include "tally_argument.h"
#include "tally_lock.h"

#include <QFileInfo>

QString ChangeTallyFile(const QString &file, const std::function<StoreStatus()> &change) {
    if (const QString why = WhyNotATallyFile(file); !why.isEmpty())
        return why;
    if (!QFileInfo::exists(file))
        return QStringLiteral("统计文件不存在：%1").arg(file);
    TallyLock lock(ResolvedPath(file));
    const std::optional<SaveMode> mode = SaveModeFor(lock.outcome());
    // The two-argument arg() replaces both places in one pass, so a "%2" in the file's name stays
    // as it is.
    if (lock.outcome() == TallyLock::Outcome::InUse)
        return QStringLiteral("统计文件正被另一个正在运行的 Zelvora%2使用：%1")
            .arg(file,
                 lock.holder().isEmpty() ? QString() : QStringLiteral("（%1）").arg(lock.holder()));
    if (!mode)
        return QStringLiteral("锁文件的位置上是别的东西，为免损坏它，不写这个统计文件：%1")
            .arg(lock.path());
    // Declared after the lock it points to, so it is destroyed before it.
    TallyStore store(QFileInfo(file).absoluteFilePath());
    store.setSaveMode(*mode);
    store.setRenameFollower(&lock);
    const StoreScope use(store);
    mRWINI::Batch batch;
    const StoreStatus refused = change();
    // Finished even when change refused; a failed save is then reported ahead of the refusal.
    const mRWINI::Batch::Result result = batch.finish();
    if (result.outcome == mRWINI::Batch::Outcome::Failed)
        return DescribeSaveFailure(file, result.status);
    if (!refused.ok())
        return DescribeSaveFailure(file, refused);
    return QString();
}
