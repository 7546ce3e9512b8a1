#pragma once

#include "store_status.h"
#include "tally_read.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Appends bytes to the regular file at path after its first end bytes (what the caller knows
// it to hold: whatever a failed append left past it goes), durably: they are written, the
// file ends with them, and it is flushed before it returns Ok. An append whose write or flush
// fails is cut off again where it can be, so the file keeps end bytes; only a kill midway, or a
// cut that fails too, leaves a part of it, which a reader finds as a last line without its line
// end.
//
// With expected, only the file of that stamp is written: one that another program has changed
// or put in its place since (see IsSameVersion) is left as it is, ChangedElsewhere.
// written, when given, gets the file's stamp after the append, or after a failed one was cut
// off again: the file as this program left it.
StoreStatus AppendFileContent(const QString &path, qint64 end, const QByteArray &bytes,
                              const std::optional<FileStamp> &expected = std::nullopt,
                              FileStamp *written = nullptr);

// Makes an empty file at path where there is none (0666 less the umask), its name flushed with
// its folder. A name already there is left as it is, with the status of EEXIST: two programs
// that make one file at once both go on to append to it, and neither replaces what the other
// wrote.
StoreStatus CreateEmptyFile(const QString &path);

// Cuts the regular file at path to size bytes, durably.
StoreStatus TruncateFile(const QString &path, qint64 size);
