#pragma once

#include <QByteArray>
#include <QString>

// Replaces the content of the file at path (creating it if missing) so that a crash or a
// power cut at any moment leaves either the old content or the new, never a mix or an
// empty file: the new content goes to a new file beside it, is flushed to disk and renamed
// over the old one, and the folder is flushed too. A symbolic link is followed.
//
// Where the folder refuses new files but the file itself is writable, the file is written
// in place instead: the space for the new content is reserved first, so a full disk fails
// before anything is overwritten.
//
// Returns false with *error set to the system's reason when the file could not be
// replaced; the old content is then unchanged.
[[nodiscard]] bool ReplaceFileContent(const QString &path, const QByteArray &content,
                                      QString *error);
