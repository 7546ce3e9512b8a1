/*
 * Mounts a tmpfs or a read-only bind for the lifetime of an object, recording in the constructor
 * whether mounting worked or was denied, and unmounting in the destructor.
 */
#include "own_filesystem.h"

#include <QFile>

#include <cerrno>
#include <sys/mount.h>

OwnFilesystem::OwnFilesystem(const QByteArray &size) {
    const QByteArray options = "size=" + size;
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                       options.constData()) == 0;
    refused_ = !mounted_ && (errno == EPERM || errno == EACCES);
}

// Unmounts before dir_ is destroyed, so that QTemporaryDir can then remove the folder, which is no
// longer a mount point.
OwnFilesystem::~OwnFilesystem() {
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool OwnFilesystem::makeReadOnly() const {
    return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool OwnFilesystem::fill() const {
    QFile filler(dir_.path() + QStringLiteral("/filler"));
    // Unbuffered, so a full filesystem shows up in write() itself and ends the loop.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    return true;
}

ReadOnlyFile::ReadOnlyFile(const QString &path)
    : path_(QFile::encodeName(path)) {
    // Linux ignores MS_RDONLY on the first bind, hence the remount.
    mounted_ = ::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
    refused_ = !mounted_ && (errno == EPERM || errno == EACCES);
}

ReadOnlyFile::~ReadOnlyFile() {
    ::umount2(path_.constData(), MNT_DETACH);
}
