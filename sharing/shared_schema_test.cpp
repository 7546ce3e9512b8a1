/*
 * Tests SqlStatements in two ways: on small scripts, each with the exact list expected, and on the
 * installed schema script, checked for its overall shape. Qt Test calls splits once for each row
 * that splits_data adds. The worker runs the statements one at a time, so their order and
 * boundaries matter as much as their text.
 */
#include "shared_schema.h"

#include <QFile>
#include <QTest>

// The schema script split into statements that are run and judged one by one.
class SharedSchemaTest : public QObject {
    Q_OBJECT

private slots:
    void splits_data();
    void splits();
    void theInstalledScriptIsOneTransaction();
};

void SharedSchemaTest::splits_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two statements, the last without ;")
        << "BEGIN;\nSELECT 1" << QStringList{"BEGIN", "SELECT 1"};
    QTest::newRow("; in a text") << "SELECT 'a;b'; SELECT 2;"
                                 << QStringList{"SELECT 'a;b'", "SELECT 2"};
    QTest::newRow("a doubled quote inside a text")
        << "SELECT 'it''s; here'; SELECT 3" << QStringList{"SELECT 'it''s; here'", "SELECT 3"};
    QTest::newRow("; in a quoted name")
        << "SELECT 1 AS \"x;y\"; SELECT 2" << QStringList{"SELECT 1 AS \"x;y\"", "SELECT 2"};
    // Were the comment not skipped, the apostrophe in "it's" would open a text that swallows the
    // statements after it.
    QTest::newRow("; and a quote in a comment")
        << "-- one; it's\nSELECT 1; -- two;\nSELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("a $$ body") << "DO $$ BEGIN PERFORM 1; END $$; SELECT 2"
                               << QStringList{"DO $$ BEGIN PERFORM 1; END $$", "SELECT 2"};
    QTest::newRow("a tagged body holding $$")
        << "DO $f$ BEGIN RAISE NOTICE '$$;'; END $f$;SELECT 2"
        << QStringList{"DO $f$ BEGIN RAISE NOTICE '$$;'; END $f$", "SELECT 2"};
    QTest::newRow("a positional parameter is no quote")
        << "SELECT $1; SELECT 2" << QStringList{"SELECT $1", "SELECT 2"};
    QTest::newRow("empty statements and comments only") << ";;\n-- nothing\n;" << QStringList{};
}

void SharedSchemaTest::splits() {
    // QFETCH finds the column by the variable's name, so the two must stay the same.
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SqlStatements(script), statements);
}

// The file as installed: it begins a transaction, takes the advisory lock first, ends with
// COMMIT, and its function body stays one statement.
void SharedSchemaTest::theInstalledScriptIsOneTransaction() {
    QFile file(QStringLiteral(SHARED_TALLY_SQL));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList statements = SqlStatements(QString::fromUtf8(file.readAll()));
    // A failed QVERIFY returns at once, so this also guards the access to statements[1] below.
    QVERIFY(statements.size() > 10);
    QCOMPARE(statements.first(), QStringLiteral("BEGIN"));
    QVERIFY(statements[1].contains(QStringLiteral("pg_advisory_xact_lock")));
    QCOMPARE(statements.last(), QStringLiteral("COMMIT"));
    const auto function = std::find_if(statements.begin(), statements.end(), [](const QString &s) {
        return s.startsWith(QStringLiteral("CREATE FUNCTION zelvora.record_event"));
    });
    QVERIFY(function != statements.end());
    // The closing $$ and the RETURN in one statement show that the semicolons inside the body did
    // not cut it.
    QVERIFY(function->endsWith(QStringLiteral("$$")));
    QVERIFY(function->contains(QStringLiteral("RETURN 'recorded'")));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SharedSchemaTest)
#include "shared_schema_test.moc"
