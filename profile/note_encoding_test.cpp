/*
 * Table-driven checks of the note escaping in both directions, of the choice of character set for
 * stored bytes, and of encoding followed by decoding. A test slot runs once for each row its _data
 * partner adds and fetches the cells by column name, so a new case is one more row.
 */
#include "note_encoding.h"

#include <QTest>

class NoteEncodingTest : public QObject {
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void decodeStored_data();
    void decodeStored();
    void roundTrip_data();
    void roundTrip();
};

void NoteEncodingTest::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    // CR LF counts as one break: EncodeNote skips the LF that follows a CR, so the pair is stored
    // as one \n, not two.
    QTest::newRow("CR LF pair") << QStringLiteral("first\r\nsecond")
                                << QStringLiteral("first\\nsecond");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\\nb");
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringLiteral("a\\n\\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\\nb");
    QTest::newRow("line separator (Shift+Enter)")
        << QStringLiteral("a\u2028b") << QStringLiteral("a\\nb");
    QTest::newRow("break at both ends") << QStringLiteral("\r\nx\r\n") << QStringLiteral("\\nx\\n");
    QTest::newRow("backslash kept") << QStringLiteral("C:\\N") << QStringLiteral("C:\\N");
    // The backslash stands right before n, so without U+2060 between them DecodeNote would return
    // C:, a line break and ew.
    QTest::newRow("typed backslash n gets a joiner")
        << QStringLiteral("C:\\new") << QStringLiteral("C:\\\u2060new");
    QTest::newRow("typed joiner gets one more")
        << QStringLiteral("\\\u2060n") << QStringLiteral("\\\u2060\u2060n");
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
    // The first backslash is followed by another backslash, so it stays; only the second joins
    // with n to form the break.
    QTest::newRow("double backslash") << QStringLiteral("a\\\\nb") << QStringLiteral("a\\\r\nb");
    QTest::newRow("old file: path with \\n")
        << QStringLiteral("path C:\\new\\data") << QStringLiteral("path C:\r\new\\data");
    QTest::newRow("joiner after the backslash")
        << QStringLiteral("C:\\\u2060new") << QStringLiteral("C:\\new");
    QTest::newRow("two joiners") << QStringLiteral("\\\u2060\u2060n")
                                 << QStringLiteral("\\\u2060n");
    QTest::newRow("joiner before another letter stays")
        << QStringLiteral("\\\u2060x") << QStringLiteral("\\\u2060x");
    QTest::newRow("empty") << QString() << QString();
}

void NoteEncodingTest::decode() {
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QCOMPARE(DecodeNote(stored), text);
    // The same rows also cover a LF break: the expected text is derived by turning CR LF into LF,
    // which holds while no row's stored text has a CR LF of its own.
    QCOMPARE(DecodeNote(stored, u"\n"), QString(text).replace(QStringLiteral("\r\n"), "\n"));
}

void NoteEncodingTest::decodeStored_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");

    QTest::newRow("UTF-8") << QByteArray("第三题\\n备注") << QStringLiteral("第三题\r\n备注")
                           << true;
    QTest::newRow("GBK from the Windows program")
        << QByteArray("\xB5\xDA\xC8\xFD\xCC\xE2 \xB1\xB8\xD7\xA2") << QStringLiteral("第三题 备注")
        << true;
    // BF 5C is one character, so its 5C is no backslash. Undoing escapes before decoding would
    // take 5C 6E for a line break and split the character.
    QTest::newRow("GBK trail byte is a backslash")
        << QByteArray("\xBF\x5C\x6E") << QStringLiteral("縗n") << true;
    QTest::newRow("GBK with a line break")
        << QByteArray("\xB1\xB8\\n\xD7\xA2") << QStringLiteral("备\r\n注") << true;
    // E4 B8 is an unfinished UTF-8 sequence but a complete two-byte GB18030 character, so the
    // second decoding succeeds and exact stays true.
    QTest::newRow("UTF-8 cut off at the end is read as GB18030")
        << QByteArray("ab\xE4\xB8") << QStringLiteral("ab涓") << true;
    // The literal is split because \x80b would be read as one hex escape. Each 80 byte comes back
    // as its own U+FFFD.
    QTest::newRow("neither") << QByteArray("a\x80\x80"
                                           "b")
                             << QStringLiteral("a\uFFFD\uFFFDb") << false;
    QTest::newRow("empty") << QByteArray() << QString() << true;
}

void NoteEncodingTest::decodeStored() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QFETCH(bool, exact);
    const StoredNote note = DecodeStoredNote(stored);
    QCOMPARE(note.text, text);
    QCOMPARE(note.exact, exact);
}

// Every note comes back exactly as it was typed.
void NoteEncodingTest::roundTrip_data() {
    QTest::addColumn<QString>("note");

    QTest::newRow("\\n typed") << QStringLiteral("path C:\\new\\data");
    QTest::newRow("\\\\n typed") << QStringLiteral("a\\\\nb");
    // Stored with two backslashes before the n: the first is the typed one and needs no joiner,
    // since a CR follows it in the note.
    QTest::newRow("line ending in a backslash") << QStringLiteral("end\\\r\nnext");
    QTest::newRow("\\N") << QStringLiteral("C:\\Not");
    QTest::newRow("lone backslash at the end") << QStringLiteral("x\\");
    // Runs of one and two joiners are stored as two and three, and decoding takes one off each.
    QTest::newRow("U+2060 typed after a backslash")
        << QStringLiteral("\\\u2060n and \\\u2060\u2060n");
    // The breaks are CR LF because DecodeNote writes that by default; a lone LF would come back as
    // CR LF and fail the comparison.
    QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\r\n\r\nthree");
}

void NoteEncodingTest::roundTrip() {
    QFETCH(QString, note);
    QCOMPARE(DecodeNote(EncodeNote(note)), note);
}

QTEST_APPLESS_MAIN(NoteEncodingTest)
#include "note_encoding_test.moc"
