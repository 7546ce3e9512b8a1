#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <sys/types.h>

// The writes that the store's replaces and appends share.

// Writes content into fd from offset on; *done, when given, receives how many bytes of it are
// in the file, also when a later write fails.
bool WriteAllAt(int fd, const QByteArray &content, off_t offset, qsizetype *done = nullptr);

// Flushes the folder, so that a name made or renamed in it survives a power cut. False, with
// errno, when it cannot be opened or flushed; a file system that cannot flush folders (EINVAL)
// counts as flushed.
bool SyncFolder(const QByteArray &folder);
