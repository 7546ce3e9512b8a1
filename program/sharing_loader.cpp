/*
 * Loads the sharing plugin at most once per run and remembers the outcome: later calls get the
 * same link, or the same reason for its absence, without another try.
 */
#include "sharing_loader.h"

#include "plugin_file.h"

SharedLink *LoadSharedLink(QString *reason) {
    static SharedLink *loaded = nullptr;
    static QString problem;
    if (loaded || !problem.isEmpty()) {
        *reason = problem;
        return loaded;
    }
    QString why;
    loaded =
        qobject_cast<SharedLink *>(LoadPluginFile(QStringLiteral("libzelvora_sharing.so"), &why));
    // problem must not stay empty after a failure, or the next call would load again.
    if (!loaded)
        problem = why.isEmpty() ? QStringLiteral("未安装共享组件")
                                : QStringLiteral("共享组件无法加载：%1").arg(why);
    *reason = problem;
    return loaded;
}
