#include "note_encoding.h"

#include <QTest>

class NoteEncodingTest : public QObject {
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
};

void NoteEncodingTest::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    QTest::newRow("CR LF pair") << QStringLiteral("first\r\nsecond")
                                << QStringLiteral("first\\nsecond");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\\nb");
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringLiteral("a\\n\\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\\nb");
    QTest::newRow("break at both ends") << QStringLiteral("\r\nx\r\n") << QStringLiteral("\\nx\\n");
    QTest::newRow("backslash kept") << QStringLiteral("C:\\N") << QStringLiteral("C:\\N");
    QTest::newRow("empty") << QString() << QString();
}

void NoteEncodingTest::encode() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(EncodeNote(text), stored);
}

void NoteEncodingTest::decode_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");

    QTest::newRow("two lines") << QStringLiteral("first\\nsecond")
                               << QStringLiteral("first\r\nsecond");
    QTest::newRow("capital N stays") << QStringLiteral("a\\Nb") << QStringLiteral("a\\Nb");
    QTest::newRow("typed backslash n becomes a break")
        << QStringLiteral("dir\\new") << QStringLiteral("dir\r\new");
    QTest::newRow("double backslash") << QStringLiteral("a\\\\nb") << QStringLiteral("a\\\r\nb");
    QTest::newRow("empty") << QString() << QString();
}

void NoteEncodingTest::decode() {
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QCOMPARE(DecodeNote(stored), text);
    QCOMPARE(DecodeNote(stored, u"\n"), QString(text).replace(QStringLiteral("\r\n"), "\n"));
}

QTEST_APPLESS_MAIN(NoteEncodingTest)
#include "note_encoding_test.moc"
