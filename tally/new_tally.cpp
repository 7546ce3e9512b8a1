#include "new_tally.h"

#include "file_replace.h"
#include "mRWINI.h"

#include <QFileInfo>

QByteArray FirstRunContent() {
    return "[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=\n";
}

QString FileTimeStamp(const QDateTime &now) {
    return now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString ArchivePath(const QString &tallyPath, const QDateTime &now) {
    const QFileInfo tally(tallyPath);
    const QString stem =
        tally.absolutePath() + u'/' + tally.completeBaseName() + u'-' + FileTimeStamp(now);
    QString path = stem + QStringLiteral(".ini");
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + QStringLiteral("-%1.ini").arg(n);
    return path;
}

NewTallyResult StartNewTally(const QString &tallyPath, const QDateTime &now) {
    const mRWINI::Batch batch;
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content)
        return {QString(), QStringLiteral("计数文件无法读取")};
    const QString archive = ArchivePath(tallyPath, now);
    const ReplaceResult archived = ReplaceFileContent(archive, *content);
    if (!archived.replaced())
        return {QString(), archived.reason};
    mRWINI::WriteIniFile(FirstRunContent());
    return {archive, QString()};
}
