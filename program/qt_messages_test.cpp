/*
 * Runs the message filter against the real standard error and the argument check against made-up
 * command lines. For the first, a helper points the descriptor at a temporary file, sends one
 * warning and returns what was written.
 */
#include "qt_messages.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// What a warning of Qt's writes to standard error.
QByteArray stderrOfAWarning() {
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    // Text still buffered belongs to the real standard error, so it goes out before the switch.
    std::fflush(stderr);
    // This duplicate is the way back: dup2 closes what the descriptor referred to before.
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    qWarning("QSocketNotifier: Invalid socket 12 and type 'Read', disabling...");
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // A second opening starts at offset 0, whereas the descriptor written through has moved to the
    // end.
    QFile read(file.fileName());
    read.open(QIODevice::ReadOnly);
    return read.readAll();
}

} // namespace

// Qt's English messages stay off standard error unless --verbose asks for them.
class QtMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void warningsOnlyWithVerbose();
    void asksForQtMessages_data();
    void asksForQtMessages();
};

void QtMessagesTest::warningsOnlyWithVerbose() {
    KeepQtMessages(false);
    QCOMPARE(stderrOfAWarning(), QByteArray());
    KeepQtMessages(true);
    QCOMPARE(stderrOfAWarning(),
             QByteArray("QSocketNotifier: Invalid socket 12 and type 'Read', disabling...\n"));
}

void QtMessagesTest::asksForQtMessages_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("forcedByTheEnvironment");
    QTest::addColumn<bool>("asked");
    QTest::newRow("none") << QByteArrayList{"zelvora"} << false << false;
    QTest::newRow("--verbose") << QByteArrayList{"zelvora", "--report", "--verbose", "a.ini"}
                               << false << true;
    QTest::newRow("a file of that name, after --")
        << QByteArrayList{"zelvora", "--", "--verbose"} << false << false;
    // Arguments are compared whole, so a short form does not count.
    QTest::newRow("-v is --version") << QByteArrayList{"zelvora", "-v"} << false << false;
    QTest::newRow("QT_FORCE_STDERR_LOGGING, as Qt's logging is asked for")
        << QByteArrayList{"zelvora"} << true << true;
}

void QtMessagesTest::asksForQtMessages() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, forcedByTheEnvironment);
    QFETCH(bool, asked);
    // Set or cleared in each row, so that a value inherited from the caller's environment cannot
    // decide the result.
    if (forcedByTheEnvironment)
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
    else
        qunsetenv("QT_FORCE_STDERR_LOGGING");
    // The pointers lead into the byte arrays of arguments, which must stay unchanged while argv is
    // in use.
    QList<char *> argv;
    for (QByteArray &argument : arguments)
        argv << argument.data();
    QCOMPARE(AsksForQtMessages(int(argv.size()), argv.data()), asked);
    qunsetenv("QT_FORCE_STDERR_LOGGING");
}

QTEST_GUILESS_MAIN(QtMessagesTest)
#include "qt_messages_test.moc"
