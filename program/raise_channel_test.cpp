#include "raise_channel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <unistd.h>

class RaiseChannelTest : public QObject {
    Q_OBJECT

private slots:
    void nameFollowsTheResolvedPath();
    void socketLivesInTheRuntimeFolder();
    void askRaisesTheWindow();
    void socketOfACrashedCopyIsReplaced();
    void nobodyListening();
    void socketGoesWithTheListenerAndOnlyOwnSocketsAreAsked();
};

// A relative path, an absolute path and a link to the same file share one channel; without a
// runtime folder it lives in the temporary folder.
void RaiseChannelTest::nameFollowsTheResolvedPath() {
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Sum.ini"));
    QFile(file).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("link.ini"))));
    const QString name = RaiseChannelName(file);
    QVERIFY2(name.startsWith(QDir::tempPath() + QStringLiteral("/zelvora-%1-").arg(::getuid())),
             qPrintable(name));
    QCOMPARE(RaiseChannelName(dir.filePath(QStringLiteral("link.ini"))), name);
    QVERIFY(QDir::setCurrent(dir.path()));
    QCOMPARE(RaiseChannelName(QStringLiteral("Sum.ini")), name);
    QCOMPARE(RaiseChannelName(QStringLiteral("./sub/../Sum.ini")).size(), name.size());
    QVERIFY(RaiseChannelName(dir.filePath(QStringLiteral("Other.ini"))) != name);
}

// Sockets of killed copies pile up nowhere: in the account's runtime folder, by full path.
void RaiseChannelTest::socketLivesInTheRuntimeFolder() {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString name = RaiseChannelName(runtime.filePath(QStringLiteral("Sum.ini")));
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY2(name.startsWith(runtime.path() + QStringLiteral("/zelvora-")), qPrintable(name));
    QObject owner;
    int raised = 0;
    new RaiseListener(name, &owner, [&] { ++raised; });
    QVERIFY(QFileInfo(name).exists());
    std::thread second([&] { AskToRaise(name); });
    QTRY_COMPARE(raised, 1);
    second.join();
}

void RaiseChannelTest::askRaisesTheWindow() {
    const QString name = QDir::tempPath() +
                         QStringLiteral("/zelvora-test-%1").arg(QCoreApplication::applicationPid());
    QObject owner;
    int raised = 0;
    new RaiseListener(name, &owner, [&] { ++raised; });
    bool asked = false;
    std::thread second([&] { asked = AskToRaise(name); });
    QTRY_COMPARE(raised, 1);
    second.join();
    QVERIFY(asked);
    // Only the account can reach it, from the moment it has its name.
    QCOMPARE(QFileInfo(name).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void RaiseChannelTest::socketOfACrashedCopyIsReplaced() {
    const QString name =
        QDir::tempPath() +
        QStringLiteral("/zelvora-stale-%1").arg(QCoreApplication::applicationPid());
    QFile(name).open(QIODevice::WriteOnly);
    QObject owner;
    int raised = 0;
    new RaiseListener(name, &owner, [&] { ++raised; });
    std::thread second([&] { AskToRaise(name); });
    QTRY_COMPARE(raised, 1);
    second.join();
}

void RaiseChannelTest::nobodyListening() {
    QVERIFY(!AskToRaise(QDir::tempPath() + QStringLiteral("/zelvora-nobody-listens"), 200));
}

// The socket goes with its listener, and one that is not a socket of this account is never
// asked.
void RaiseChannelTest::socketGoesWithTheListenerAndOnlyOwnSocketsAreAsked() {
    const QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("zelvora-gone"));
    {
        QObject owner;
        new RaiseListener(name, &owner, [] {});
        QVERIFY(QFileInfo::exists(name));
    }
    QVERIFY(!QFileInfo::exists(name));
    QFile plain(name);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QVERIFY(!AskToRaise(name, 200));
}

QTEST_MAIN(RaiseChannelTest)
#include "raise_channel_test.moc"
