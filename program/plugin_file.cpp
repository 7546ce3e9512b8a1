/*
 * Loads a plugin from the subfolder beside the program or, failing that, from the program's own
 * folder.
 */
#include "plugin_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

QObject *LoadPluginFile(const QString &fileName, QString *loadError) {
    const QDir folder(QCoreApplication::applicationDirPath());
    loadError->clear();
    for (const QString &path :
         {folder.filePath(QStringLiteral(ZELVORA_PLUGIN_SUBDIR "/") + fileName),
          folder.filePath(fileName)}) {
        if (!QFileInfo(path).isFile())
            continue;
        QPluginLoader loader(path);
        if (QObject *plugin = loader.instance())
            return plugin;
        *loadError = loader.errorString();
    }
    // loadError is still empty here if neither place had the file, which tells a missing plugin
    // from one that failed to load.
    return nullptr;
}
