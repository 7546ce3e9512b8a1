/*
 * Keeps one changeable table of system calls for the whole process, started as a copy of a
 * constant table from which entries can be restored.
 */
#include "system_calls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// open is variadic; the table takes its three-argument form.
int openFile(const char *path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

// The entries are positional and must follow the field order of SystemCalls. lstat and stat share
// a type, so swapping them would still compile.
const SystemCalls real{
    openFile,    ::close,  ::read,   ::pread,     ::pwrite,   ::fsync,  ::ftruncate,
    ::fallocate, ::rename, ::unlink, ::linkat,    ::fchmod,   ::fchown, ::flock,
    ::fstat,     ::lstat,  ::stat,   ::faccessat, ::readlink,
};

SystemCalls current = real;

} // namespace

SystemCalls &Sys() {
    return current;
}

const SystemCalls &RealSystemCalls() {
    return real;
}
