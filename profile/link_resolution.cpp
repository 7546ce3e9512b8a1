/*
 * Walks a path from the root, one component at a time, and checks the owner of a symbolic link
 * before following it. ResolveLinks keeps two parts: resolved, the prefix already free of links,
 * and rest, the components still to examine. The text of a link goes to the front of rest, so
 * links met inside it pass the same checks and count towards the same limit.
 */
#include "link_resolution.h"

#include "system_calls.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int maxLinks = 40;

QByteArray joined(const QByteArray &folder, const QByteArray &name) {
    return folder == "/" ? folder + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    // Both "/" and "/a" give "/", so ".." cannot climb above the root.
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QList<QByteArray> componentsOf(const QByteArray &path) {
    QList<QByteArray> parts = path.split('/');
    // Leading, doubled and trailing slashes leave empty parts: "/a//b/" becomes a, b.
    parts.removeAll(QByteArray());
    return parts;
}

QByteArray workingFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
}

bool trusted(const struct stat &link, const QByteArray &linkPath, const QByteArray &folder) {
    if (link.st_uid == ::geteuid())
        return true;
    struct stat holder {};
    if (Sys().stat(folder.constData(), &holder) == 0 && holder.st_uid == link.st_uid)
        return true;
    // stat follows the link to what it finally names; when that fails, this last ground for trust
    // is gone.
    struct stat named {};
    return Sys().stat(linkPath.constData(), &named) == 0 && named.st_uid == link.st_uid;
}

} // namespace

ResolvedLinks ResolveLinks(const QByteArray &path) {
    ResolvedLinks result;
    QList<QByteArray> rest =
        componentsOf(path.startsWith('/') ? path : workingFolder() + '/' + path);
    QByteArray resolved = "/";
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part == ".")
            continue;
        if (part == "..") {
            resolved = parentOf(resolved);
            continue;
        }
        const QByteArray next = joined(resolved, part);
        struct stat info {};
        if (Sys().lstat(next.constData(), &info) != 0) {
            if (errno != ENOENT)
                return {ResolvedLinks::Status::Failed, {}, {}, errno};
            // What does not exist yet is named as it stands.
            result.target = rest.isEmpty() ? next : next + '/' + rest.join('/');
            return result;
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = next;
            continue;
        }
        if (++links > maxLinks)
            return {ResolvedLinks::Status::Failed, {}, {}, ELOOP};
        // Checked before the target is looked up, so another owner's link that names nothing is
        // Untrusted, not Dangling.
        if (!trusted(info, next, resolved))
            return {ResolvedLinks::Status::Untrusted, {}, next, 0};
        struct stat named {};
        if (Sys().stat(next.constData(), &named) != 0 && errno == ENOENT)
            return {ResolvedLinks::Status::Dangling, {}, next, 0};
        char buffer[PATH_MAX];
        const ssize_t length = Sys().readlink(next.constData(), buffer, sizeof buffer);
        if (length < 0)
            return {ResolvedLinks::Status::Failed, {}, {}, errno};
        const QByteArray linkText(buffer, length);
        // A relative text starts at the folder holding the link, which resolved still names: with
        // resolved at /a and a link to ../b, rest begins with .., b and the walk goes on to /b.
        rest = componentsOf(linkText) + rest;
        if (linkText.startsWith('/'))
            resolved = "/";
    }
    result.target = resolved;
    return result;
}
