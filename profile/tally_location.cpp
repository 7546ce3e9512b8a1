/*
 * Chooses between the program's folder and the user's data folder by asking the system what can be
 * written.
 */
#include "tally_location.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// access also fails for a missing file and on a read-only filesystem, even for root.
bool canWrite(const QString &path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

QString ChooseTallyFolder(const QString &programFolder, const QString &userDataFolder,
                          const QString &fileName) {
    const QString programFile = programFolder + u'/' + fileName;
    // Without a user folder there is no alternative, so the program's folder is returned even if
    // it is not writable.
    if (canWrite(programFolder) || canWrite(programFile) || userDataFolder.isEmpty())
        return programFolder;

    QDir().mkpath(userDataFolder);
    const QString userFile = userDataFolder + u'/' + fileName;
    if (!QFile::exists(userFile) && QFile::exists(programFile))
        QFile::copy(programFile, userFile);
    return userDataFolder;
}
