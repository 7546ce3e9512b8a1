#pragma once

#include <QString>

// The folder that holds the tally file fileName. The program's folder whenever the file
// there, or the folder itself, can be written. Otherwise (a system-wide install, say, where
// every count would be lost) the per-user data folder, made if missing and started from a
// copy of the program folder's file when it has none of its own yet.
QString ChooseTallyFolder(const QString &programFolder, const QString &userDataFolder,
                          const QString &fileName);
