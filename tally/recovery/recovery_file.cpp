/*
 * Keeps unsaved answers in small text files and finds, marks or deletes them later.
 * ClaimRecoveryFile reserves a name by creating an empty file, WriteRecoveryFile fills it through
 * a replacing write, and FindRecoveryEntries parses the folder back into entries whose file field
 * EndRecoveryEntry needs. contentOf and parse are the two halves of the format, so a line added to
 * one needs its counterpart in the other.
 */
#include "recovery/recovery_file.h"

#include "new_tally.h"
#include "note_encoding.h"
#include "system_calls.h"
#include "tally_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int claimTries = 1000;

QByteArray contentOf(const RecoveryEntry &entry) {
    // The three values go in by one arg call, so a %1 inside the path is not taken for a
    // placeholder.
    QString text =
        QStringLiteral("统计文件=%1\n首次失败=%2\n答案=%3\n")
            .arg(entry.tallyPath, entry.firstFailure.toString(timeFormat), entry.letters);
    if (entry.note)
        text += QStringLiteral("备注=%1\n").arg(EncodeNote(*entry.note));
    if (!entry.id.isEmpty())
        text += QStringLiteral("编号=%1\n").arg(entry.id);
    if (entry.recorded)
        text += QStringLiteral("已记录=%1\n").arg(entry.recorded->toString(timeFormat));
    if (entry.group != AnswerGroup::None)
        text += QStringLiteral("分组=%1\n").arg(GroupName(entry.group));
    return text.toUtf8();
}

std::optional<RecoveryEntry> parse(const QString &file, const QByteArray &content) {
    RecoveryEntry entry;
    entry.file = file;
    bool hasPath = false;
    bool hasTime = false;
    bool hasLetters = false;
    for (const QString &line : QString::fromUtf8(content).split(u'\n')) {
        // Splits at the first equals sign, so a value such as a path may hold more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QStringLiteral("统计文件")) {
            entry.tallyPath = value;
            hasPath = true;
        } else if (key == QStringLiteral("首次失败")) {
            entry.firstFailure = QDateTime::fromString(value, timeFormat);
            // A time that does not parse counts as missing, and the entry is refused below.
            hasTime = entry.firstFailure.isValid();
        } else if (key == QStringLiteral("答案")) {
            entry.letters = value;
            hasLetters = true;
        } else if (key == QStringLiteral("备注")) {
            entry.note = DecodeNote(value, u"\n");
        } else if (key == QStringLiteral("编号")) {
            entry.id = value;
        } else if (key == QStringLiteral("已记录")) {
            entry.recorded = QDateTime::fromString(value, timeFormat);
        } else if (key == QStringLiteral("分组")) {
            // Any text but the two group names falls back to None.
            entry.group = value == GroupName(AnswerGroup::Upper)   ? AnswerGroup::Upper
                          : value == GroupName(AnswerGroup::Lower) ? AnswerGroup::Lower
                                                                   : AnswerGroup::None;
        }
    }
    // Only these three lines are required; a claimed file that is still empty has none of them and
    // so is not an entry.
    if (!hasPath || !hasTime || !hasLetters)
        return std::nullopt;
    return entry;
}

} // namespace

std::optional<QString> ClaimRecoveryFile(const QString &folder, const RecoveryEntry &entry,
                                         StoreStatus *status) {
    QDir().mkpath(folder);
    const QString stem = folder + u'/' + QFileInfo(entry.tallyPath).completeBaseName() + u'-' +
                         FileTimeStamp(entry.firstFailure);
    // The names tried are the stem with .txt, then with -2.txt and so on up to -1000.txt.
    for (int n = 1; n <= claimTries; ++n) {
        const QString path =
            n == 1 ? stem + QStringLiteral(".txt") : stem + QStringLiteral("-%1.txt").arg(n);
        const QByteArray name = QFile::encodeName(path);
        // O_EXCL makes the check and the creation one step: a taken name fails with EEXIST and the
        // loop goes on, while any other error ends it.
        const int fd = Sys().open(name.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            Sys().close(fd);
            return path;
        }
        if (errno != EEXIST) {
            *status = StoreStatus::fromErrno(errno, path);
            return std::nullopt;
        }
    }
    *status = StoreStatus::fromErrno(EEXIST, stem + QStringLiteral(".txt"));
    return std::nullopt;
}

ReplaceResult WriteRecoveryFile(const QString &path, const RecoveryEntry &entry) {
    ReplaceOptions options;
    // The answers are the operator's: no other account reads them.
    options.newFileMode = 0600;
    return ReplaceFileContent(path, contentOf(entry), options);
}

QList<RecoveryEntry> FindRecoveryEntries(const QString &folder, const QString &tallyPath) {
    QList<RecoveryEntry> entries;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QStringLiteral(".txt")))
            continue;
        const TallyRead read = ReadTallyFile(dir.filePath(name));
        if (read.status != TallyRead::Status::Read)
            continue;
        const std::optional<RecoveryEntry> entry = parse(dir.filePath(name), read.content);
        // A 已记录 line whose time does not parse still sets recorded, so such an entry is also
        // passed over.
        if (entry && !entry->recorded && entry->tallyPath == tallyPath)
            entries << *entry;
    }
    std::sort(entries.begin(), entries.end(), [](const RecoveryEntry &a, const RecoveryEntry &b) {
        return a.firstFailure < b.firstFailure;
    });
    return entries;
}

StoreStatus DeleteRecoveryFile(const QString &path) {
    // A file already gone counts as deleted.
    if (Sys().unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return StoreStatus();
    return StoreStatus::fromErrno(errno, path);
}

StoreStatus EndRecoveryEntry(const RecoveryEntry &entry, const QDateTime &recordedAt) {
    const StoreStatus deleted = DeleteRecoveryFile(entry.file);
    if (deleted.ok())
        return deleted;
    // The copy keeps every other field, since the write replaces the whole file.
    RecoveryEntry marked = entry;
    marked.recorded = recordedAt;
    if (WriteRecoveryFile(entry.file, marked).replaced())
        return StoreStatus();
    return deleted;
}
