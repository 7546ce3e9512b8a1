#pragma once

#include <QString>

// path with every symbolic link and "." or ".." resolved, so that every way of naming one
// file gives one text: the lock and the raise channel of a tally file follow it. A file that
// does not exist yet is named inside its resolved folder.
QString ResolvedPath(const QString &path);
