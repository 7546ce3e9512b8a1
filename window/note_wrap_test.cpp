/*
 * Checks NoteWrapMode on both sides of LongestWrappedWord and on long notes with and without
 * places to break.
 */
#include "note_wrap.h"

#include <QTest>

class NoteWrapTest : public QObject {
    Q_OBJECT

private slots:
    void wrapMode_data();
    void wrapMode();
};

void NoteWrapTest::wrapMode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anywhere");

    const QString longest(LongestWrappedWord, u'x');
    QTest::newRow("ordinary note") << QStringLiteral("第三题 备注 and words") << false;
    // Two runs of 250 stay at the limit, since the blank between them ends the first; one more
    // letter makes 251 and tips the next row.
    QTest::newRow("longest word that wraps at boundaries") << longest + u' ' + longest << false;
    QTest::newRow("one letter more") << QStringLiteral("a ") + longest + u'x' << true;
    QTest::newRow("100,000 letters") << QString(100'000, u'y') << true;
    // Line breaking allows a break between these characters, so each run is one long.
    QTest::newRow("100,000 Chinese characters") << QString(100'000, QChar(0x4E2D)) << false;
    QTest::newRow("letters with blanks") << QStringLiteral("ab ").repeated(100'000) << false;
    QTest::newRow("empty") << QString() << false;
}

void NoteWrapTest::wrapMode() {
    QFETCH(QString, text);
    QFETCH(bool, anywhere);
    QCOMPARE(NoteWrapMode(text) == QTextOption::WrapAnywhere, anywhere);
}

QTEST_APPLESS_MAIN(NoteWrapTest)
#include "note_wrap_test.moc"
