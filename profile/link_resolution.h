#pragma once

#include <QByteArray>

// Follows the symbolic links of a path one by one, as the kernel would, but takes a link only
// from someone the file's user already trusts: a link is followed when it belongs to this
// process's effective user, to the owner of the folder that holds it, or to the owner of what
// it names. Any other link (one that another account placed in a shared folder, say) could
// lead the program to write a file it was never meant to touch, so it is not followed.
struct ResolvedLinks {
    enum class Status {
        Resolved,  // target names the file; it may not exist, nor its folder
        Dangling,  // a link names nothing; link is that link
        Untrusted, // a link belongs to someone else; link is that link
        Failed,    // a component could not be examined; error holds the errno
    };
    Status status = Status::Resolved;
    // The absolute path with every link, "." and ".." resolved.
    QByteArray target;
    QByteArray link;
    int error = 0;
};

// path (absolute, or relative to the working folder) resolved as above. A chain of more than
// 40 links fails with ELOOP.
ResolvedLinks ResolveLinks(const QByteArray &path);
