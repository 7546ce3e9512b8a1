#pragma once

#include "tally_store.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// For tests: a store of its own on a tally file "Sum.ini" in a fresh temporary folder, in use
// for the lifetime of the object, so no test touches a real tally file.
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

    // The tally's store, to set its save mode or rename follower.
    TallyStore &store() { return store_; }

private:
    QTemporaryDir dir_;
    TallyStore store_;
    StoreScope scope_;
};

// For tests: the bytes of the file at path, or "<missing>" when it cannot be read.
QByteArray FileContent(const QString &path);
