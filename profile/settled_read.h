#pragma once

#include "tally_read.h"

struct SettleMemory;

#include <QString>

// Reads the tally file as ReadTallyFile does, but does not take a file that another program
// is rewriting (truncated, then written, or renamed away before the new one is written, as
// some editors do) for the file's content: when the last settled read of the same path (or
// this program's last save of it) saw content, a file that is now missing or empty, or lacks
// a section that it held then, is read again after a short pause, a few times, and is taken
// as it is only if it stays so, file and time stamps alike. A file that keeps changing fails.
// An empty or missing file that no read of this program saw with content is taken at once,
// unless settle is BeforeReplace: the read just before the file is overwritten settles an
// empty file whatever came before, since what it would overwrite may be a rewrite under way,
// and takes it for empty only when it stays so through every pause.
// memory is what the settled reads of one store last saw (each store keeps its own, so a read of
// another file never makes a store forget its own).
enum class Settle { AfterContent, BeforeReplace };
TallyRead ReadSettledTallyFile(const QString &path, Settle settle, SettleMemory &memory);

// Tells memory what the file holds after its store saved it.
void NoteSavedTallyContent(const QString &path, const QByteArray &content, SettleMemory &memory);
