/*
 * Checks the channel name on real files and the raise request against a listener in the same
 * process. AskToRaise blocks, so the raising tests run it on a second thread while QTRY_VERIFY
 * keeps the main thread's event loop turning; without that loop the listener would not handle the
 * connection.
 */
#include "raise_channel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <thread>
#include <unistd.h>

class RaiseChannelTest : public QObject {
    Q_OBJECT

private slots:
    void nameFollowsTheResolvedPath();
    void askRaisesTheWindow();
    void socketOfACrashedCopyIsReplaced();
    void nobodyListening();
};

// A relative path, an absolute path and a link to the same file share one channel; the name
// is never a path.
void RaiseChannelTest::nameFollowsTheResolvedPath() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Sum.ini"));
    QFile(file).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("link.ini"))));
    const QString name = RaiseChannelName(file);
    QVERIFY(name.startsWith(QStringLiteral("zelvora-%1-").arg(::getuid())));
    QVERIFY(!name.contains(u'/'));
    QCOMPARE(RaiseChannelName(dir.filePath(QStringLiteral("link.ini"))), name);
    QVERIFY(QDir::setCurrent(dir.path()));
    QCOMPARE(RaiseChannelName(QStringLiteral("Sum.ini")), name);
    // The folder sub is not created here, so only the length of the name is compared.
    QCOMPARE(RaiseChannelName(QStringLiteral("./sub/../Sum.ini")).size(), name.size());
    QVERIFY(RaiseChannelName(dir.filePath(QStringLiteral("Other.ini"))) != name);
}

void RaiseChannelTest::askRaisesTheWindow() {
    const QString name = QStringLiteral("zelvora-test-%1").arg(QCoreApplication::applicationPid());
    QWidget window;
    window.showMinimized();
    // The window becomes the listener's QObject parent and deletes it at the end of the test.
    new RaiseListener(name, &window);
    bool asked = false;
    std::thread second([&] { asked = AskToRaise(name); });
    QTRY_VERIFY(!window.isMinimized());
    // The thread writes asked, so it must be joined before the value is read.
    second.join();
    QVERIFY(asked);
}

void RaiseChannelTest::socketOfACrashedCopyIsReplaced() {
    const QString name = QStringLiteral("zelvora-stale-%1").arg(QCoreApplication::applicationPid());
    // A plain file at the path where the socket belongs stands in for the one a crashed copy
    // leaves. The process id in the name keeps parallel runs apart.
    const QString socketFile = QDir::tempPath() + u'/' + name;
    QFile(socketFile).open(QIODevice::WriteOnly);
    QWidget window;
    window.showMinimized();
    new RaiseListener(name, &window);
    std::thread second([&] { AskToRaise(name); });
    QTRY_VERIFY(!window.isMinimized());
    second.join();
}

void RaiseChannelTest::nobodyListening() {
    // The connection itself has to fail here, so no request is written.
    QVERIFY(!AskToRaise(QStringLiteral("zelvora-nobody-listens"), 200));
}

QTEST_MAIN(RaiseChannelTest)
#include "raise_channel_test.moc"
