#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// For tests: points the profile store at a tally file "Sum.ini" in a fresh temporary
// folder for the lifetime of the object, so no test touches a real tally file.
class TemporaryTally {
public:
    TemporaryTally();
    // The temporary folder is made inside parent rather than the system's temporary folder.
    explicit TemporaryTally(const QString &parent);
    ~TemporaryTally();
    TemporaryTally(const TemporaryTally &) = delete;
    TemporaryTally &operator=(const TemporaryTally &) = delete;

    QString folder() const { return dir_.path(); }
    QString path() const;

    // The file's bytes, or "<missing>" when there is no file.
    QByteArray content() const;
    void setContent(const QByteArray &content) const;

private:
    void usingFolder();

    QTemporaryDir dir_;
};

// For tests: the bytes of the file at path, or "<missing>" when it cannot be read.
QByteArray FileContent(const QString &path);
