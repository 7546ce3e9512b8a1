#pragma once

#include "command_output.h"

#include <QStringList>

// Gives each of files the key at its place in keys (an empty key removes the file's key), each
// file written under its lock, as the window would write it. A file that is missing, in use or
// cannot be a tally file is named on standard error and left alone, and the others are
// written: status 0, or 1 when any was left alone. Each file written is printed as
// "<file>：<key or 无>". When the files are not in natural order of their names, a warning says
// that the keys follow the order given.
CommandOutput SetKeys(const QStringList &files, const QStringList &keys);
