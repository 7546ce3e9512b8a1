#include "mRWINI.h"

#include "failure_reason.h"
#include "file_replace.h"
#include "profile_format.h"
#include "tally_read.h"

#include <QCoreApplication>

namespace mRWINI {
namespace {

QString programDirectoryOverride;
std::optional<WriteFailure> firstFailure;

void recordFailure(const QString &path, const QString &reason) {
    if (!firstFailure)
        firstFailure = WriteFailure{path, reason};
}

bool holdsLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

// The file's content, empty for a missing file; nothing, with the failure kept, when the
// file cannot be read.
std::optional<TallyRead> loadContent(const QString &path) {
    TallyRead read = ReadTallyFile(path);
    if (read.status == TallyRead::Status::Failed) {
        recordFailure(path, read.reason);
        return std::nullopt;
    }
    return read;
}

void writeBytes(const QString &Section, const QString &Key, const QByteArray &Value) {
    const QString path = IniPath(IniName);
    const QByteArray section = Section.toLocal8Bit();
    const QByteArray key = Key.toLocal8Bit();
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(Value)) {
        recordFailure(path, QStringLiteral("要写入的内容含有换行符"));
        return;
    }
    const std::optional<TallyRead> read = loadContent(path);
    if (!read)
        return;
    const QByteArray updated = profile::withValue(read->content, section, key, Value);
    if (read->status == TallyRead::Status::Read && updated == read->content)
        return;
    if (updated.size() > MaxTallyFileSize) {
        recordFailure(path, SaveTooLargeReason());
        return;
    }
    QString reason;
    if (!ReplaceFileContent(path, updated, &reason))
        recordFailure(path, reason);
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

namespace {

// The stored value of Key in Section, or nothing once Default has been written in its place
// (or the file could not be read).
std::optional<QByteArray> storedValue(const QString &Section, const QString &Key,
                                      const QByteArray &Default) {
    const std::optional<TallyRead> read = loadContent(IniPath(IniName));
    if (!read)
        return std::nullopt;
    QByteArray value = profile::findValue(read->content, Section.toLocal8Bit(), Key.toLocal8Bit())
                           .value_or(QByteArray());
    // A value is text up to its first NUL, as a C string would hold it.
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    if (value.isEmpty()) {
        writeBytes(Section, Key, Default);
        return std::nullopt;
    }
    return value;
}

} // namespace

QString ReadIni(QString Section, QString Key, QString Default) {
    const std::optional<QByteArray> value = storedValue(Section, Key, Default.toLocal8Bit());
    return value ? QString::fromLocal8Bit(*value) : Default;
}

QByteArray ReadIniBytes(QString Section, QString Key, QByteArray Default) {
    return storedValue(Section, Key, Default).value_or(Default);
}

void WriteIni(QString Section, QString Key, QString Value) {
    writeBytes(Section, Key, Value.toLocal8Bit());
}

} // namespace mRWINI
