/*
 * Keeps one plugin instance, or the reason it could not be loaded, for the whole process.
 */
#include "sound_loader.h"

#include "plugin_file.h"

namespace {
SoundOutput *loaded = nullptr;
} // namespace

bool EndSound() {
    return !loaded || loaded->end();
}

SoundOutput *LoadSoundOutput(QString *reason) {
    static QString problem;
    // A failure is remembered too, so later calls repeat its reason without trying again; after a
    // success the reason is empty.
    if (loaded || !problem.isEmpty()) {
        *reason = problem;
        return loaded;
    }
    QString why;
    loaded =
        qobject_cast<SoundOutput *>(LoadPluginFile(QStringLiteral("libzelvora_sound.so"), &why));
    if (!loaded)
        problem = why.isEmpty() ? QStringLiteral("未安装声音组件")
                                : QStringLiteral("声音组件无法加载：%1").arg(why);
    *reason = problem;
    return loaded;
}
