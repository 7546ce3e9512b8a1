/*
 * Tests the search for a section on small files written to a temporary folder, and the list of
 * paths under set and unset variables. The search gets its files as an argument, so the machine's
 * own service files play no part in it.
 */
#include "service_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A shared tally names a service that the user's or the system's service file defines.
class ServiceFilesTest : public QObject {
    Q_OBJECT

private slots:
    void defined_data();
    void defined();
    void theFilesAreLibpqs();
};

void ServiceFilesTest::defined_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<bool>("found");
    const QByteArray office = "# the office's server\n[office]\nhost=127.0.0.1\n";
    QTest::newRow("in the user's file") << office << QByteArray() << true;
    QTest::newRow("in the system's file") << QByteArray() << office << true;
    // Trimming takes off the blanks and the carriage return as well as the newline.
    QTest::newRow("with blanks around its section")
        << QByteArray("  [office]  \r\n") << QByteArray() << true;
    QTest::newRow("only a longer name") << QByteArray("[office2]\n") << QByteArray() << false;
    // The name alone is not enough: the line has to be the bracketed header.
    QTest::newRow("as a value only")
        << QByteArray("[home]\nservice=office\n") << QByteArray() << false;
    QTest::newRow("in a comment") << QByteArray("# [office]\n") << QByteArray() << false;
    QTest::newRow("no files") << QByteArray() << QByteArray() << false;
}

void ServiceFilesTest::defined() {
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(bool, found);
    QTemporaryDir folder;
    QStringList files;
    for (const auto &[name, content] : {std::pair{"user.conf", user}, {"system.conf", system}}) {
        files << folder.filePath(QString::fromLatin1(name));
        // Empty content leaves the file unmade, so these rows also cover a path that cannot be
        // opened.
        if (!content.isEmpty()) {
            QFile file(files.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    QCOMPARE(ServiceIsDefined(QStringLiteral("office"), files), found);
}

void ServiceFilesTest::theFilesAreLibpqs() {
    // These paths need not exist, since ServiceFiles only puts names together and opens nothing.
    qputenv("PGSERVICEFILE", "/srv/services.conf");
    qputenv("PGSYSCONFDIR", "/opt/pg");
    QCOMPARE(ServiceFiles(), (QStringList{"/srv/services.conf", "/opt/pg/pg_service.conf"}));
    // With both variables gone, the defaults under the home folder and /etc must come back.
    qunsetenv("PGSERVICEFILE");
    qunsetenv("PGSYSCONFDIR");
    QCOMPARE(ServiceFiles(), (QStringList{QDir::homePath() + "/.pg_service.conf",
                                          "/etc/postgresql-common/pg_service.conf"}));
}

// No application object is made, as nothing tested here needs one.
QTEST_APPLESS_MAIN(ServiceFilesTest)
#include "service_files_test.moc"
