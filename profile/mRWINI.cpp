#include "mRWINI.h"

#include "profile_format.h"
#include "tally_read.h"
#include "write_batch.h"

namespace mRWINI {
namespace {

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

// A write the open batch refuses: the batch's result names it.
StoreStatus refused(StoreStatus::Code code) {
    const StoreStatus status = StoreStatus::of(code, detail::BatchPath());
    detail::NoteBatchProblem(status);
    return status;
}

// Makes content the open batch's content, unless the file would then be larger than the
// next start reads.
StoreStatus setContentWithinLimit(QByteArray content) {
    if (content.size() > MaxTallyFileSize)
        return refused(StoreStatus::Code::SaveTooLarge);
    detail::SetBatchContent(std::move(content));
    return StoreStatus();
}

// Sets the value in the open batch's content.
StoreStatus setValue(const QByteArray &section, const QByteArray &key, const QByteArray &value) {
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value))
        return refused(StoreStatus::Code::LineBreak);
    const QByteArray *content = detail::BatchContent();
    // The batch has failed already, with the read's reason.
    if (!content)
        return StoreStatus();
    return setContentWithinLimit(profile::withValue(*content, section, key, value));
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
            return setValue(section, key, Default);
        return StoreStatus();
    });
    return std::nullopt;
}

} // namespace

QString IniPath(QString Name) {
    return CurrentStore().pathFor(Name);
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
        return detail::BatchContent() ? setContentWithinLimit(content) : StoreStatus();
    });
}

void WriteIni(QString Section, QString Key, QString Value) {
    Change(0, [section = Section.toLocal8Bit(), key = Key.toLocal8Bit(),
               value = Value.toLocal8Bit()] { return setValue(section, key, value); });
}

} // namespace mRWINI
