#pragma once

#include "recovery/recovery_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The recovery entry whose answers the tally's last save of held or recovered answers recorded:
// "[Recovery]" "Recorded=<the entry's id>", written in that same save, so that a kill
// between the save and the entry's end neither offers the answers again nor loses them. The
// Windows program ignores the section; a file without it (of 1.1.21) offers every entry.

inline constexpr QByteArrayView RecoveryMarkSection{"Recovery"};

// Marks, in the open batch, the entry of entryId as recorded by this change. Writes nothing
// for an empty id (an entry of 1.1.21, or none written) or to a file that cannot be read.
void MarkEntryRecorded(const QString &entryId);

// Takes the mark out, in the open batch, once its entry has ended: the file is left as the
// Windows program knows it. Writes nothing to a file without the mark.
void DropRecoveryMark();

// The entries of entries that the tally content marks as recorded.
QList<RecoveryEntry> RecordedEntries(const QList<RecoveryEntry> &entries,
                                     const QByteArray &content);
