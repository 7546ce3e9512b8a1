#include "mRWINI.h"

#include "file_replace.h"
#include "profile_format.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace mRWINI {
namespace {

QString programDirectoryOverride;
std::optional<WriteFailure> firstFailure;

void recordFailure(const QString &path, const QString &reason) {
    if (!firstFailure)
        firstFailure = WriteFailure{path, reason};
}

bool holdsLineBreak(const QString &text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

QString IniPath(QString Name) {
    const QString directory = programDirectoryOverride.isEmpty()
                                  ? QCoreApplication::applicationDirPath()
                                  : programDirectoryOverride;
    return directory + u'/' + Name + QStringLiteral(".ini");
}

void SetTallyFolder(const QString &folder) {
    programDirectoryOverride = folder;
}

std::optional<WriteFailure> TakeWriteFailure() {
    return std::exchange(firstFailure, std::nullopt);
}

QString ReadIni(QString Section, QString Key, QString Default) {
    QFile file(IniPath(IniName));
    QByteArray value;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray content = file.readAll();
        value = profile::findValue(content, Section.toLocal8Bit(), Key.toLocal8Bit())
                    .value_or(QByteArray());
    }
    // A value is text up to its first NUL, as a C string would hold it.
    value.truncate(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
    if (value.isEmpty()) {
        WriteIni(Section, Key, Default);
        return Default;
    }
    return QString::fromLocal8Bit(value);
}

void WriteIni(QString Section, QString Key, QString Value) {
    const QString path = IniPath(IniName);
    if (holdsLineBreak(Section) || holdsLineBreak(Key) || holdsLineBreak(Value)) {
        recordFailure(path, QStringLiteral("要写入的内容含有换行符"));
        return;
    }

    QByteArray content;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            recordFailure(path, existing.errorString());
            return;
        }
        content = existing.readAll();
        if (existing.error() != QFileDevice::NoError) {
            recordFailure(path, existing.errorString());
            return;
        }
        existing.close();
    }

    const QByteArray updated =
        profile::withValue(content, Section.toLocal8Bit(), Key.toLocal8Bit(), Value.toLocal8Bit());
    if (existing.exists() && updated == content)
        return;

    QString reason;
    if (!ReplaceFileContent(path, updated, &reason))
        recordFailure(path, reason);
}

} // namespace mRWINI
