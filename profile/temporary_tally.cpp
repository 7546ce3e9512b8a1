#include "temporary_tally.h"

#include "mRWINI.h"

#include <QFile>

TemporaryTally::TemporaryTally() {
    usingFolder();
}

TemporaryTally::TemporaryTally(const QString &parent)
    : dir_(parent + QStringLiteral("/zelvora-XXXXXX")) {
    usingFolder();
}

void TemporaryTally::usingFolder() {
    if (!dir_.isValid())
        qFatal("cannot make a temporary folder: %s", qPrintable(dir_.errorString()));
    mRWINI::SetTallyFolder(dir_.path());
    mRWINI::IniName = QStringLiteral("Sum");
}

TemporaryTally::~TemporaryTally() {
    mRWINI::SetTallyFolder(QString());
}

QString TemporaryTally::path() const {
    return dir_.filePath(QStringLiteral("Sum.ini"));
}

QByteArray TemporaryTally::content() const {
    return FileContent(path());
}

QByteArray FileContent(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TemporaryTally::setContent(const QByteArray &content) const {
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test tally file %s", qPrintable(path()));
}
