/*
 * Reads and writes the values that join a file to a shared tally, digests the place of its client
 * id and checks names of the form "SERVICE/NAME". The setting is read and written one key at a
 * time through the profile functions. PlaceOf resolves the path and leaves the digest to
 * UnresolvedPlaceOf, and ParseSharedName relies on IsServiceName and SharedTallyNameOf.
 */
#include "shared/shared_setting.h"

#include "profile_format.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

std::optional<SharedSetting> ReadSharedSetting(QByteArrayView content) {
    const auto value = [&](const char *key) {
        return profile::findValue(content, "Shared", key).value_or(QByteArray());
    };
    // A missing key reads as empty, and a missing or unreadable "Sequence" as 0. Neither that nor
    // an empty "Place" makes the file unshared.
    SharedSetting setting{QString::fromUtf8(value("Service")), QString::fromUtf8(value("Tally")),
                          QString::fromLatin1(value("Client")), value("Place"),
                          value("Sequence").toLongLong()};
    if (setting.service.isEmpty() || setting.tally.isEmpty() || setting.client.isEmpty())
        return std::nullopt;
    return setting;
}

QByteArray WithSharedSetting(QByteArrayView content, const SharedSetting &setting) {
    QByteArray result = content.toByteArray();
    result = profile::withValue(result, "Shared", "Service", setting.service.toUtf8());
    result = profile::withValue(result, "Shared", "Tally", setting.tally.toUtf8());
    result = profile::withValue(result, "Shared", "Client", setting.client.toLatin1());
    result = profile::withValue(result, "Shared", "Place", setting.place);
    return profile::withValue(result, "Shared", "Sequence", QByteArray::number(setting.sequence));
}

QList<QByteArrayView> SharedBookkeepingSections() {
    return {"Shared", "Outbox", "SharedRefused", "SharedHistory"};
}

QByteArray WithoutSharing(QByteArrayView content) {
    // "SharedRefused" and "SharedHistory" stay in the file.
    return profile::withoutSections(content, {"Shared", "Outbox"});
}

QByteArray UnresolvedPlaceOf(const QString &absolutePath) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(QSysInfo::machineUniqueId());
    // Keeps the id and the path apart, so that moving characters from one to the other changes the
    // digest.
    digest.addData(QByteArrayView("\n"));
    digest.addData(absolutePath.toUtf8());
    return digest.result().toHex().left(32);
}

QByteArray PlaceOf(const QString &absolutePath) {
    const QString resolved = QFileInfo(absolutePath).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist.
    return UnresolvedPlaceOf(resolved.isEmpty() ? absolutePath : resolved);
}

bool IsServiceName(const QString &name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        // isLetterOrNumber also accepts letters such as "é", hence the limit to ASCII.
        return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-' || c == u'.';
    });
}

QString SharedTallyNameOf(const QString &text) {
    // Without a slash indexOf gives -1, so mid starts at 0.
    return text.mid(text.indexOf(u'/') + 1);
}

bool ParseSharedName(const QString &text, QString *service, QString *tally) {
    const qsizetype slash = text.indexOf(u'/');
    // Covers no slash (-1), an empty service (0) and an empty name.
    if (slash <= 0 || slash == text.size() - 1)
        return false;
    const QString serviceName = text.left(slash);
    const QString tallyName = SharedTallyNameOf(text);
    if (!IsServiceName(serviceName))
        return false;
    for (const QChar c : tallyName) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    if (tallyName.toUcs4().size() > SharedTallyNameLimit)
        return false;
    *service = serviceName;
    *tally = tallyName;
    return true;
}
