#include "sound_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {
SoundOutput *loaded = nullptr;
} // namespace

bool EndSound() {
    return !loaded || loaded->end();
}

SoundOutput *LoadSoundOutput(QString *reason) {
    static QString problem;
    if (loaded || !problem.isEmpty()) {
        *reason = problem;
        return loaded;
    }
    const QString name = QStringLiteral("libzelvora_sound.so");
    const QDir folder(QCoreApplication::applicationDirPath());
    for (const QString &path :
         {folder.filePath(QStringLiteral(ZELVORA_SOUND_PLUGIN_SUBDIR "/") + name),
          folder.filePath(name)}) {
        if (!QFileInfo(path).isFile())
            continue;
        QPluginLoader loader(path);
        if (QObject *plugin = loader.instance()) {
            loaded = qobject_cast<SoundOutput *>(plugin);
            if (loaded)
                return loaded;
        }
        problem = QStringLiteral("声音组件无法加载：%1").arg(loader.errorString());
    }
    if (problem.isEmpty())
        problem = QStringLiteral("未安装声音组件");
    *reason = problem;
    return nullptr;
}
