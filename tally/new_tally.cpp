/*
 * Archives the tally file and then resets it, as one change of the profile store. The change reads
 * the content, writes it without the operators' runs to a free name in the archive folder, and
 * goes on to the empty tally only when that succeeded. It shares its result with the caller and
 * fills it as it runs, which may be more than once. ArchivesNamedBesideTheirItem recognises the
 * names ArchivePath builds, so the time stamp's format and the pattern there must change together.
 */
#include "new_tally.h"

#include "operators/runs_section.h"

#include "file_replace.h"
#include "mRWINI.h"
#include "shared/shared_tally.h"
#include "system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

QByteArray FirstRunContent() {
    return "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=\n";
}

QString FileTimeStamp(const QDateTime &now) {
    return now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString ArchiveFolder(const QString &tallyPath) {
    return QFileInfo(tallyPath).absolutePath() + QStringLiteral("/归档");
}

QString ArchivePath(const QString &tallyPath, const QDateTime &now) {
    const QFileInfo tally(tallyPath);
    const QString stem =
        ArchiveFolder(tallyPath) + u'/' + tally.completeBaseName() + u'-' + FileTimeStamp(now);
    QString path = stem + QStringLiteral(".ini");
    // exists() follows links and is false for a dangling one, which takes the name all the same;
    // hence the second test.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QStringLiteral("-%1.ini").arg(n);
    return path;
}

QList<std::pair<QString, QString>> ArchivesNamedBesideTheirItem(const QStringList &files) {
    // Anchored at the end, so digits and dashes within the item's own name stay:
    // "第1题-20261224-040618-2" leaves "第1题".
    static const QRegularExpression stamp(QStringLiteral("-\\d{8}-\\d{6}(-\\d+)?$"));
    QList<std::pair<QString, QString>> found;
    for (const QString &archive : files) {
        const QFileInfo info(archive);
        if (info.absoluteDir().dirName() != QStringLiteral("归档"))
            continue;
        QString item = info.completeBaseName();
        // remove() changes item in place; if it still equals the full base name, there was no
        // stamp.
        if (item.remove(stamp) == info.completeBaseName())
            continue;
        // The path of the archive's folder, taken as a file's path, gives the folder above it:
        // "/t/归档" gives "/t".
        const QString itemFolder = QFileInfo(info.absolutePath()).absolutePath();
        for (const QString &other : files) {
            const QFileInfo candidate(other);
            if (candidate.completeBaseName() == item && candidate.absolutePath() == itemFolder) {
                found.append({archive, other});
                break;
            }
        }
    }
    return found;
}

namespace {

std::optional<mode_t> modeOf(const QString &path) {
    struct stat info {};
    if (Sys().stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode & 07777;
}

} // namespace

std::shared_ptr<const NewTallyResult> StartNewTally(const QString &tallyPath,
                                                    const QDateTime &now) {
    const auto result = std::make_shared<NewTallyResult>();
    // A repeated run reads the file and picks a name afresh, and adds its archive to those of the
    // runs before. The captures are copies because the change can run after this call has
    // returned.
    mRWINI::Change(0, [result, tallyPath, now] {
        const std::optional<QByteArray> content = mRWINI::ReadIniFile();
        // The batch fails with the read's reason.
        if (!content)
            return StoreStatus();
        ReplaceOptions options;
        options.newFileMode = modeOf(tallyPath);
        // Made on first use, with the tally's folder's own permission bits left to the umask.
        const QString folder = ArchiveFolder(tallyPath);
        // A folder left by an earlier archive is no failure. On other errors the reason goes into
        // the result, and returning here leaves the tally file as it is.
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
            result->status = StoreStatus::fromErrno(errno, folder);
            return StoreStatus();
        }
        const QString archive = ArchivePath(tallyPath, now);
        const ReplaceResult archived =
            ReplaceFileContent(archive, WithoutRuns(ArchivedContent(*content)), options);
        if (!archived.replaced()) {
            result->status = archived.status;
            return StoreStatus();
        }
        result->archives << archive;
        // Shared, the new tally stays in its shared tally; no writer of it bypasses the outbox.
        mRWINI::WriteIniFile(
            WithRunsOf(*content, NewTallyContent(*content, FirstRunContent(), PlaceOf(tallyPath),
                                                 &NewEventId)));
        return StoreStatus();
    });
    return result;
}
