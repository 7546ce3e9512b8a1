#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// For tests: a folder on a small filesystem of its own (tmpfs), so it can be filled up or
// made read-only. Mounting needs the right to mount, which a default container denies even
// to root; valid() is false without it, and refused() says that the machine forbids it.
class OwnFilesystem {
public:
    explicit OwnFilesystem(const QByteArray &size);
    ~OwnFilesystem();
    OwnFilesystem(const OwnFilesystem &) = delete;
    OwnFilesystem &operator=(const OwnFilesystem &) = delete;

    bool valid() const { return mounted_; }
    bool refused() const { return refused_; }
    QString path() const { return dir_.path(); }
    [[nodiscard]] bool makeReadOnly() const;
    // Writes a file into the folder until the filesystem has no room left.
    [[nodiscard]] bool fill() const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    bool refused_ = false;
};

// For tests: makes one file read-only, for root too, by binding it read-only over itself.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool valid() const { return mounted_; }
    bool refused() const { return refused_; }

private:
    QByteArray path_;
    bool mounted_ = false;
    bool refused_ = false;
};

// For a test that needs to mount: skips it, with the reason, where the machine refuses.
#define SKIP_IF_MOUNT_REFUSED(mount)                                                               \
    do {                                                                                           \
        if ((mount).refused())                                                                     \
            QSKIP("this machine does not allow mounting (EPERM), not even for root");              \
    } while (false)
