#pragma once

#include <QObject>
#include <QString>

// The root object of the program's plugin fileName ("libzelvora_sound.so"), looked for where
// the program is installed ("../lib/<arch>/zelvora" from its folder), then beside the program,
// as a build leaves it; nothing when there is no such file, or, with why in *loadError, when it
// cannot be loaded. Qt keeps a loaded plugin for the rest of the run.
QObject *LoadPluginFile(const QString &fileName, QString *loadError);
