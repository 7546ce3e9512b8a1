#include "file_replace.h"

#include "own_filesystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class FileReplaceTest : public QObject {
    Q_OBJECT

private slots:
    void replacesKeepingPermissions();
    void createsAMissingFile();
    void followsASymbolicLink();
    void missingFolderFails();
    void fullDiskKeepsTheOldContent();
    void folderRefusingNewFilesIsWrittenInPlace();
};

void FileReplaceTest::replacesKeepingPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    write(path, "old content that is longer\n");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QString error;
    QVERIFY(ReplaceFileContent(path, "new\n", &error));
    QCOMPARE(contentOf(path), QByteArray("new\n"));
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup);
    QCOMPARE(entries(dir.path()), QStringList{"Sum.ini"});
}

void FileReplaceTest::createsAMissingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    QString error;
    QVERIFY(ReplaceFileContent(path, "[S]\n", &error));
    QCOMPARE(contentOf(path), QByteArray("[S]\n"));
}

void FileReplaceTest::followsASymbolicLink() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("Sum.ini"));
    write(target, "old\n");
    QVERIFY(QFile::link(target, link));
    QString error;
    QVERIFY(ReplaceFileContent(link, "new\n", &error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(target), QByteArray("new\n"));
}

void FileReplaceTest::missingFolderFails() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(!ReplaceFileContent(dir.filePath(QStringLiteral("gone/Sum.ini")), "x", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(entries(dir.path()), QStringList());
}

void FileReplaceTest::fullDiskKeepsTheOldContent() {
    if (::geteuid() != 0)
        QSKIP("mounting a small filesystem needs root");
    const OwnFilesystem filesystem("64k");
    QVERIFY(filesystem.valid());
    const QString path = filesystem.path() + QStringLiteral("/Sum.ini");
    write(path, "[Statistics]\nA=5\n");
    QVERIFY(filesystem.fill());

    QString error;
    QVERIFY(!ReplaceFileContent(path, "[Statistics]\nA=6\n" + QByteArray(8192, ';'), &error));
    QCOMPARE(error, QString::fromLocal8Bit(strerror(ENOSPC)));
    QCOMPARE(contentOf(path), QByteArray("[Statistics]\nA=5\n"));
    QCOMPARE(entries(filesystem.path()), (QStringList{"Sum.ini", "filler"}));
}

void FileReplaceTest::folderRefusingNewFilesIsWrittenInPlace() {
    if (::geteuid() != 0)
        QSKIP("an immutable folder needs root");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sum.ini"));
    write(path, "[Statistics]\nA=5\n");
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir.path()}) != 0)
        QSKIP("this filesystem has no immutable folders");
    QString error;
    const bool replaced = ReplaceFileContent(path, "[Statistics]\nA=6\n", &error);
    const QByteArray content = contentOf(path);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir.path()});
    QVERIFY2(replaced, qPrintable(error));
    QCOMPARE(content, QByteArray("[Statistics]\nA=6\n"));
}

QTEST_GUILESS_MAIN(FileReplaceTest)
#include "file_replace_test.moc"
