/*
 * Sorts errno values into the store's own codes and keeps the number beside the code.
 */
#include "store_status.h"

#include <cerrno>

// Call this only after a failure: even 0 would give System, not Ok.
StoreStatus StoreStatus::fromErrno(int error, const QString &path) {
    Code code = Code::System;
    switch (error) {
    case EACCES:
    case EPERM:
        code = Code::NoPermission;
        break;
    case ENOSPC:
    case EDQUOT:
        code = Code::NoSpace;
        break;
    case EROFS:
        code = Code::ReadOnlySystem;
        break;
    case ENOENT:
        code = Code::FolderMissing;
        break;
    default:
        break;
    }
    return {code, error, path, QString()};
}
