#pragma once

#include "store_status.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// How a replace ended. Done: the new content is in the file and on disk. DoneNotDurable: the
// new content is in the file (renamed over the old one, or written in place), but a flush
// that follows it failed, so the disk may not hold it yet after a power cut: the content is
// there, and the caller must not take it for unsaved. NotDone: the old content is unchanged.
// Torn: an in-place write failed after it had overwritten bytes, and writing the whole new
// content again failed too; the file holds torn, the new content's start over the old
// content's rest, which is this replace's own doing, and the caller must write a whole content
// again rather than take those bytes for anybody's.
struct ReplaceResult {
    enum class Outcome { Done, DoneNotDurable, NotDone, Torn };
    Outcome outcome = Outcome::NotDone;
    // For NotDone and Torn, why the write failed; for DoneNotDurable, why the flush failed.
    StoreStatus status;
    // For Torn, the bytes the file holds now.
    QByteArray torn;

    bool replaced() const { return outcome == Outcome::Done || outcome == Outcome::DoneNotDurable; }
};

// Told of a replace through a new file, so that a lock held on the file being replaced can be
// taken on the new one before the rename makes it visible to others: beforeRename gets the new
// file, written and flushed; afterRename says whether it now stands in the old one's place.
// Each beforeRename is followed by one afterRename.
class RenameFollower {
public:
    virtual void beforeRename(int newFile) = 0;
    virtual void afterRename(bool renamed) = 0;

protected:
    ~RenameFollower() = default;
};

struct ReplaceOptions {
    // Fixed: the one temporary name TemporaryPathFor(path), which only the holder of the
    // file's lock may use. Unique: a temporary file of this replace alone (an unnamed one,
    // O_TMPFILE, where the file system has it, so a crash leaves nothing), for files written
    // without the lock (exports, archives, summaries).
    enum class Temporary { Unique, Fixed };
    Temporary temporary = Temporary::Unique;
    // Writes the file in place, never through a new file: for a run that holds a lock on the
    // file itself, which a rename would drop.
    bool inPlaceOnly = false;
    // The permission bits a new file gets; 0666 less the umask when not given.
    std::optional<mode_t> newFileMode;
    // Told of the rename, when one is made; none when nothing follows it.
    RenameFollower *follower = nullptr;
};

// Replaces the content of the file at path (creating it if missing) so that a crash or a
// power cut at any moment leaves either the old content or the new, never a mix or an
// empty file: the new content is written to a temporary file beside it, flushed to disk and
// renamed over the old one, and the folder is flushed too.
//
// The target is the file that path names once every symbolic link of a chain is followed
// (only links that ResolveLinks trusts); a link whose target is missing fails and creates
// nothing. The replace is refused, and fails, for anything but a regular file, for a file
// that has no write bit for anyone (its read-only mark, which binds root too), and for a file
// this process may not write.
//
// The temporary file is made with the old file's permission bits from the start, so no
// account that may not read the file can read its new content; the new file keeps the old
// one's bits and, where the process may, its owner and group. A replace cannot keep what
// belongs to the old inode: its other hard links (they keep the old content), its ACL and
// extended attributes.
//
// Where the folder refuses new files but the file itself is writable (or options ask for
// it), the file is written in place instead. That path is not atomic: the space for the new
// content is reserved first where the file system can (fallocate, keeping the file's size,
// so a crash leaves no padding past the content), so a full disk fails before anything is
// overwritten, but a crash while it writes can leave a mix of old and new bytes. A write that
// fails after overwriting bytes is made again whole at once; when that fails too, the result
// is Torn.
[[nodiscard]] ReplaceResult ReplaceFileContent(const QString &path, const QByteArray &content,
                                               const ReplaceOptions &options = {});

// The one temporary file a replace with ReplaceOptions::Temporary::Fixed writes:
// "<name>.zelvora-tmp" beside the file that path resolves to.
QString TemporaryPathFor(const QString &path);

// Removes the temporary file that a replace killed midway left behind. For the holder of the
// file's lock, at start-up.
void RemoveLeftoverTemporary(const QString &path);
