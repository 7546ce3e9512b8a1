#pragma once

#include <QByteArray>
#include <QString>

// Replaces the content of the file at path (creating it if missing) so that a crash or a
// power cut at any moment leaves either the old content or the new, never a mix or an
// empty file: the new content is written to the temporary file TemporaryPathFor(target)
// beside it, flushed to disk and renamed over the old one, and the folder is flushed too.
//
// The target is the file that path names once every symbolic link of a chain is followed;
// a link whose target is missing fails and creates nothing. The replace is refused, and
// fails, for anything but a regular file, for a file that has no write bit for anyone (its
// read-only mark, which binds root too), and for a file this process may not write.
//
// The new file keeps the old one's permission bits and, where the process may, its owner
// and group; a new file gets 0666 less the umask. A replace cannot keep what belongs to the
// old inode: its other hard links (they keep the old content), its ACL and extended
// attributes.
//
// Where the folder refuses new files but the file itself is writable, the file is written
// in place instead. That path is not atomic: the space for the new content is reserved
// first where the file system can (fallocate), so a full disk fails before anything is
// overwritten, but a crash while it writes can leave a mix of old and new bytes.
//
// Returns false with *error set to the reason when the file could not be replaced; the old
// content is then unchanged.
[[nodiscard]] bool ReplaceFileContent(const QString &path, const QByteArray &content,
                                      QString *error);

// The one temporary file a replace of the file at path writes: "<name>.zelvora-tmp" beside
// the file that path resolves to. Only the holder of the file's lock may use it.
QString TemporaryPathFor(const QString &path);

// Removes the temporary file that a replace killed midway left behind. For the holder of the
// file's lock, at start-up.
void RemoveLeftoverTemporary(const QString &path);
