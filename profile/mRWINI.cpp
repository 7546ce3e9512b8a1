#include "mRWINI.h"

#include "file_replace.h"
#include "profile_format.h"

#include <QCoreApplication>
#include <QFile>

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
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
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
    const bool existed = existing.exists();
    if (existed) {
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
    if (existed && updated == content)
        return;

    QString reason;
    if (!ReplaceFileContent(path, updated, &reason))
        recordFailure(path, reason);
}

} // namespace mRWINI
