#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// For tests: points the profile store at a tally file "Sum.ini" in a fresh temporary
// folder for the lifetime of the object, so no test touches a real tally file.
class TemporaryTally {
public:
    TemporaryTally();
    ~TemporaryTally();
    TemporaryTally(const TemporaryTally &) = delete;
    TemporaryTally &operator=(const TemporaryTally &) = delete;

    QString folder() const { return dir_.path(); }
    QString path() const;

    // The file's bytes, or "<missing>" when there is no file.
    QByteArray content() const;
    void setContent(const QByteArray &content) const;

private:
    QTemporaryDir dir_;
};
