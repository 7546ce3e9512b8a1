/*
 * Turns held answers into small key=value text files and reads them back. RecoveryFilePath picks a
 * free name, WriteRecoveryFile puts the content there, and FindRecoveryEntries later parses the
 * folder's .txt files and returns those of one tally. contentOf and parse must agree on keys, time
 * format and note encoding, or entries already written are no longer found.
 */
#include "recovery_file.h"

#include "new_tally.h"
#include "note_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Used for writing and for parsing: after a change here, files in the old format give an invalid
// time and are passed over.
const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QByteArray contentOf(const RecoveryEntry &entry) {
    QString text =
        QStringLiteral("统计文件=%1\n首次失败=%2\n答案=%3\n")
            .arg(entry.tallyPath, entry.firstFailure.toString(timeFormat), entry.letters);
    if (entry.note)
        text += QStringLiteral("备注=%1\n").arg(EncodeNote(*entry.note));
    return text.toUtf8();
}

std::optional<RecoveryEntry> parse(const QString &file, const QByteArray &content) {
    RecoveryEntry entry;
    entry.file = file;
    bool hasPath = false;
    bool hasTime = false;
    bool hasLetters = false;
    for (const QString &line : QString::fromUtf8(content).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        // Cut at the first equals sign, so a value may hold more of them: "统计文件=/t/a=b.ini" gives
        // "/t/a=b.ini".
        const QString value = line.mid(equals + 1);
        if (key == QStringLiteral("统计文件")) {
            entry.tallyPath = value;
            hasPath = true;
        } else if (key == QStringLiteral("首次失败")) {
            entry.firstFailure = QDateTime::fromString(value, timeFormat);
            hasTime = entry.firstFailure.isValid();
        } else if (key == QStringLiteral("答案")) {
            entry.letters = value;
            hasLetters = true;
        } else if (key == QStringLiteral("备注")) {
            entry.note = DecodeNote(value, u"\n");
        }
    }
    // The note may be missing, since it is written only when the entry has one.
    if (!hasPath || !hasTime || !hasLetters)
        return std::nullopt;
    return entry;
}

} // namespace

QString RecoveryFilePath(const QString &folder, const RecoveryEntry &entry) {
    const QString stem = folder + u'/' + QFileInfo(entry.tallyPath).completeBaseName() + u'-' +
                         FileTimeStamp(entry.firstFailure);
    QString path = stem + QStringLiteral(".txt");
    // With "Sum-20261224-040618.txt" present the next try is "Sum-20261224-040618-2.txt". Once an
    // entry's file exists, another call gives another path, so the caller must keep the first
    // result to rewrite the same file.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.txt").arg(n);
    return path;
}

ReplaceResult WriteRecoveryFile(const QString &path, const RecoveryEntry &entry) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ReplaceOptions options;
    // The answers are the operator's: no other account reads them.
    options.newFileMode = 0600;
    return ReplaceFileContent(path, contentOf(entry), options);
}

QList<RecoveryEntry> FindRecoveryEntries(const QString &folder, const QString &tallyPath) {
    QList<RecoveryEntry> entries;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
            continue;
        const std::optional<RecoveryEntry> entry = parse(file.fileName(), file.readAll());
        // Compared as plain text, so tallyPath must be spelled exactly as it was when the entry
        // was written.
        if (entry && entry->tallyPath == tallyPath)
            entries << *entry;
    }
    std::sort(entries.begin(), entries.end(), [](const RecoveryEntry &a, const RecoveryEntry &b) {
        return a.firstFailure < b.firstFailure;
    });
    return entries;
}
