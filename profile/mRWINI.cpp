#include "mRWINI.h"

#include "failure_reason.h"
#include "file_replace.h"
#include "profile_format.h"
#include "tally_read.h"
#include "write_batch.h"

#include <QCoreApplication>

namespace mRWINI {
namespace {

QString programDirectoryOverride;
QString tallyFileOverride;
std::optional<WriteFailure> firstFailure;
std::optional<WriteFailure> saveFailure;
std::optional<WriteFailure> unconfirmedSave;
SaveMode saveMode = SaveMode::Replace;

bool holdsLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

// The value as ReadIni takes it: text up to its first NUL, as a C string would hold it.
QByteArray valueIn(const QByteArray &content, const QByteArray &section, const QByteArray &key) {
    QByteArray value = profile::findValue(content, section, key).value_or(QByteArray());
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    return value;
}

// Makes content the open batch's content, unless the file would then be larger than the
// next start reads.
void setContentWithinLimit(QByteArray content) {
    if (content.size() > MaxTallyFileSize)
        detail::RecordFailure(detail::BatchPath(), SaveTooLargeReason());
    else
        detail::SetBatchContent(std::move(content));
}

// Sets the value in the open batch's content.
void setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value) {
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) {
        detail::RecordFailure(detail::BatchPath(), QStringLiteral("要写入的内容含有换行符"));
        return;
    }
    const QByteArray *content = detail::BatchContent();
    if (!content)
        return;
    setContentWithinLimit(profile::withValue(*content, section, key, value));
}

// The stored value of Key in Section, or nothing once Default has been written in its place
// (or the file could not be read).
std::optional<QByteArray> storedValue(const QString &Section, const QString &Key,
                                      const QByteArray &Default) {
    const Batch batch;
    const QByteArray section = Section.toLocal8Bit();
    const QByteArray key = Key.toLocal8Bit();
    const QByteArray *content = detail::BatchContent();
    if (!content)
        return std::nullopt;
    QByteArray value = valueIn(*content, section, key);
    if (!value.isEmpty())
        return value;
    // Made again on new content, the default goes only where the key is still missing.
    Change(0, [section, key, Default] {
        const QByteArray *now = detail::BatchContent();
        if (now && valueIn(*now, section, key).isEmpty())
            setValue(section, key, Default);
    });
    return std::nullopt;
}

} // namespace

QString IniPath(QString Name) {
    if (!tallyFileOverride.isEmpty())
        return tallyFileOverride;
    const QString directory = programDirectoryOverride.isEmpty()
                                  ? QCoreApplication::applicationDirPath()
                                  : programDirectoryOverride;
    return directory + u'/' + Name + QStringLiteral(".ini");
}

void SetTallyFolder(const QString &folder) {
    programDirectoryOverride = folder;
}

void SetTallyFile(const QString &path) {
    tallyFileOverride = path;
}

QString TallyFile() {
    return tallyFileOverride;
}

std::optional<WriteFailure> TakeWriteFailure() {
    return std::exchange(firstFailure, std::nullopt);
}

std::optional<WriteFailure> TakeUnconfirmedSave() {
    return std::exchange(unconfirmedSave, std::nullopt);
}

void SetSaveMode(SaveMode mode) {
    saveMode = mode;
}

std::optional<WriteFailure> CurrentSaveFailure() {
    return saveFailure;
}

QString ReadIni(QString Section, QString Key, QString Default) {
    const std::optional<QByteArray> value = storedValue(Section, Key, Default.toLocal8Bit());
    return value ? QString::fromLocal8Bit(*value) : Default;
}

QByteArray ReadIniBytes(QString Section, QString Key, QByteArray Default) {
    return storedValue(Section, Key, Default).value_or(Default);
}

std::optional<QByteArray> ReadIniFile() {
    const Batch batch;
    const QByteArray *content = detail::BatchContent();
    return content ? std::optional<QByteArray>(*content) : std::nullopt;
}

void WriteIniFile(QByteArray content) {
    Change(0, [content = std::move(content)] {
        if (detail::BatchContent())
            setContentWithinLimit(content);
    });
}

void WriteIni(QString Section, QString Key, QString Value) {
    Change(0, [section = Section.toLocal8Bit(), key = Key.toLocal8Bit(),
               value = Value.toLocal8Bit()] { setValue(section, key, value); });
}

namespace detail {

void RecordFailure(const QString &path, const QString &reason, int unsavedAnswers) {
    if (!firstFailure)
        firstFailure = WriteFailure{path, reason, 0};
    firstFailure->unsavedAnswers += unsavedAnswers;
}

void SetSaveState(std::optional<WriteFailure> failure) {
    saveFailure = std::move(failure);
}

void RecordUnconfirmedSave(const QString &path, const QString &reason) {
    if (!unconfirmedSave)
        unconfirmedSave = WriteFailure{path, reason, 0};
}

std::optional<QString> SaveRefusal() {
    if (saveMode == SaveMode::Refused)
        return NoLockReason();
    return std::nullopt;
}

ReplaceOptions TallyReplaceOptions() {
    ReplaceOptions options;
    options.temporary = saveMode == SaveMode::ReplaceUnlocked ? ReplaceOptions::Temporary::Unique
                                                              : ReplaceOptions::Temporary::Fixed;
    options.inPlaceOnly = saveMode == SaveMode::InPlace;
    return options;
}

} // namespace detail
} // namespace mRWINI
