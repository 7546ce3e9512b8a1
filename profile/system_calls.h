#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The system calls of the tally store, its reader, its link resolution and the tally lock, in
// one table: every such call goes through Sys(), which holds the real calls unless a test has
// replaced an entry for its scope (see FailNthCall in the test support), so that the failure
// of any one call, at any point of a save, can be tested without mounts, chattr, another
// account or strace.
//
// Held here: the calls on the tally file, its folder, its temporary file, its lock file and the
// links on its path, each of which can fail for reasons of the file system. Left direct: the
// calls that ask the process about itself (geteuid, getcwd, getpid, gethostname), whose
// failure says nothing of the store.
struct SystemCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void *buffer, size_t size);
    ssize_t (*pread)(int fd, void *buffer, size_t size, off_t offset);
    ssize_t (*pwrite)(int fd, const void *buffer, size_t size, off_t offset);
    int (*fsync)(int fd);
    int (*ftruncate)(int fd, off_t size);
    int (*fallocate)(int fd, int mode, off_t offset, off_t size);
    int (*rename)(const char *from, const char *to);
    int (*unlink)(const char *path);
    int (*linkat)(int fromFolder, const char *from, int toFolder, const char *to, int flags);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*flock)(int fd, int operation);
    int (*fstat)(int fd, struct stat *info);
    int (*lstat)(const char *path, struct stat *info);
    int (*stat)(const char *path, struct stat *info);
    int (*faccessat)(int folder, const char *path, int mode, int flags);
    ssize_t (*readlink)(const char *path, char *buffer, size_t size);
};

// The table the store calls through.
SystemCalls &Sys();

// The real calls.
const SystemCalls &RealSystemCalls();
