#include "window_places.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Writes a place file as the copy of process pid keeps it, kept at kept.
void writePlace(const QString &folder, qint64 pid, const QByteArray &text, const QDateTime &kept) {
    QFile file(folder + QStringLiteral("/zelvora-%1-place-%2").arg(::getuid()).arg(pid));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write a place");
    file.write(text);
    file.setFileTime(kept, QFileDevice::FileModificationTime);
}

// A process id that no process has any more.
qint64 endedProcess() {
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

} // namespace

// Where a window started from the shell opens: offset from the last one kept by a live copy,
// and never on another's place.
class WindowPlacesTest : public QObject {
    Q_OBJECT

private slots:
    void nextPlace();
    void aPlaceLeftUnderThisProcessIdIsMadeAnew();
};

void WindowPlacesTest::nextPlace() {
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(NextWindowPlace(folder.path(), WindowOffset), std::nullopt);
    {
        const KeptWindowPlace kept(folder.path(), QPoint(100, 100));
        QCOMPARE(NextWindowPlace(folder.path(), WindowOffset), QPoint(140, 140));
        // A copy that is gone, however late it kept its place, and a link, are left out; the
        // gone copy's file goes.
        const qint64 ended = endedProcess();
        writePlace(folder.path(), ended, "500,500", now.addSecs(60));
        QVERIFY(QFile::link(
            folder.path() + QStringLiteral("/elsewhere"),
            folder.path() +
                QStringLiteral("/zelvora-%1-place-%2").arg(::getuid()).arg(::getppid())));
        QCOMPARE(NextWindowPlace(folder.path(), WindowOffset), QPoint(140, 140));
        QVERIFY(!QFileInfo::exists(
            folder.path() + QStringLiteral("/zelvora-%1-place-%2").arg(::getuid()).arg(ended)));
    }
    // Gone with its copy.
    QFile::remove(folder.path() +
                  QStringLiteral("/zelvora-%1-place-%2").arg(::getuid()).arg(::getppid()));
    QCOMPARE(NextWindowPlace(folder.path(), WindowOffset), std::nullopt);
    // The last place kept is offset from, past the places that other windows have.
    const KeptWindowPlace kept(folder.path(), QPoint(100, 100));
    writePlace(folder.path(), ::getppid(), "60,60", now.addSecs(60));
    QCOMPARE(NextWindowPlace(folder.path(), WindowOffset), QPoint(140, 140));
}

// A killed copy of the same process id left its file, or a link, there: the place is written
// anew, and never through the link.
void WindowPlacesTest::aPlaceLeftUnderThisProcessIdIsMadeAnew() {
    QTemporaryDir folder;
    const QString own =
        folder.path() + QStringLiteral("/zelvora-%1-place-%2").arg(::getuid()).arg(::getpid());
    QFile target(folder.filePath(QStringLiteral("target")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("kept");
    target.close();
    QVERIFY(QFile::link(target.fileName(), own));
    {
        const KeptWindowPlace kept(folder.path(), QPoint(10, 20));
        QCOMPARE(NextWindowPlace(folder.path(), WindowOffset), QPoint(50, 60));
        QVERIFY(!QFileInfo(own).isSymLink());
    }
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(own));
}

QTEST_GUILESS_MAIN(WindowPlacesTest)
#include "window_places_test.moc"
