#include "set_keys.h"

#include "answer_key.h"
#include "mRWINI.h"
#include "resolved_path.h"
#include "save_mode.h"
#include "status_text.h"
#include "tally_argument.h"
#include "tally_lock.h"

#include <QFileInfo>

namespace {

// Why file's key could not be set, or empty once it is.
QString setKey(const QString &file, const QString &key) {
    if (const QString why = WhyNotATallyFile(file); !why.isEmpty())
        return why;
    if (!QFileInfo::exists(file))
        return QStringLiteral("统计文件不存在：%1").arg(file);
    TallyLock lock(ResolvedPath(file));
    const std::optional<SaveMode> mode = SaveModeFor(lock.outcome());
    if (lock.outcome() == TallyLock::Outcome::InUse)
        return QStringLiteral("统计文件正被另一个正在运行的 Zelvora%2使用：%1")
            .arg(file,
                 lock.holder().isEmpty() ? QString() : QStringLiteral("（%1）").arg(lock.holder()));
    if (!mode)
        return QStringLiteral("锁文件的位置上是别的东西，为免损坏它，不写这个统计文件：%1")
            .arg(lock.path());
    TallyStore store(QFileInfo(file).absoluteFilePath());
    store.setSaveMode(*mode);
    store.setRenameFollower(&lock);
    const StoreScope use(store);
    mRWINI::Batch batch;
    SetAnswerKey(key);
    const mRWINI::Batch::Result result = batch.finish();
    if (result.outcome == mRWINI::Batch::Outcome::Failed)
        return DescribeSaveFailure(file, result.status);
    return QString();
}

} // namespace

CommandOutput SetKeys(const QStringList &files, const QStringList &keys) {
    CommandOutput output;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (const QString why = setKey(files[i], keys[i]); !why.isEmpty()) {
            output.err += (why + u'\n').toUtf8();
            output.status = 1;
            continue;
        }
        output.out += QStringLiteral("%1：%2\n")
                          .arg(files[i], keys[i].isEmpty() ? QStringLiteral("无") : keys[i])
                          .toUtf8();
    }
    return output;
}
