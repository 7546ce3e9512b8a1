/*
 * Resolves the whole path, or only its folder when the file is missing, or else just makes the
 * path absolute.
 */
#include "resolved_path.h"

#include <QFileInfo>

QString ResolvedPath(const QString &path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}
