/*
 * Builds a test's tally from three members whose order matters: the folder is made first, then the
 * store, then the scope that puts it in use. Destruction runs backwards, so the store is out of
 * use before its folder is deleted.
 */
#include "temporary_tally.h"

#include "mRWINI.h"

#include <QFile>

namespace {

// Names dir's tally for the store, which then follows the name as the window's does.
const QTemporaryDir &checked(const QTemporaryDir &dir) {
    if (!dir.isValid())
        qFatal("cannot make a temporary folder: %s", qPrintable(dir.errorString()));
    // IniName is shared by the program and is not put back when the object ends.
    mRWINI::IniName = QStringLiteral("Sum");
    return dir;
}

} // namespace

TemporaryTally::TemporaryTally()
    : scope_(store_) {
    store_.useFolder(checked(dir_).path());
}

TemporaryTally::TemporaryTally(const QString &parent)
    : dir_(parent + QStringLiteral("/zelvora-XXXXXX"))
    , scope_(store_) {
    store_.useFolder(checked(dir_).path());
}

TemporaryTally::~TemporaryTally() = default;

QString TemporaryTally::path() const {
    return dir_.filePath(QStringLiteral("Sum.ini"));
}

QByteArray TemporaryTally::content() const {
    return FileContent(path());
}

QByteArray FileContent(const QString &path) {
    QFile file(path);
    // Any failure to open gives "<missing>", while an empty file gives no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TemporaryTally::setContent(const QByteArray &content) const {
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test tally file %s", qPrintable(path()));
}
