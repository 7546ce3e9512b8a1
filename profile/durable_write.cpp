/*
 * Writes a whole buffer at a file offset and flushes folders through the replaceable calls of
 * Sys(), so that tests can make one fail.
 */
#include "durable_write.h"

#include "system_calls.h"

#include <cerrno>
#include <fcntl.h>

bool WriteAllAt(int fd, const QByteArray &content, off_t offset, qsizetype *done) {
    qsizetype written = 0;
    const auto keep = [&] {
        if (done)
            *done = written;
    };
    while (written < content.size()) {
        const ssize_t now = Sys().pwrite(fd, content.constData() + written,
                                         size_t(content.size() - written), offset + off_t(written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            keep();
            return false;
        }
        // A short write moves pointer and offset together: 10 bytes for offset 100 with 4 written
        // go on with 6 at 104.
        written += now;
    }
    keep();
    return true;
}

bool SyncFolder(const QByteArray &folder) {
    const int fd = Sys().open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = Sys().fsync(fd) == 0 || errno == EINVAL;
    // close may change errno, so the flush's error is kept across it.
    const int failure = errno;
    Sys().close(fd);
    errno = failure;
    return ok;
}
