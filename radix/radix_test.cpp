/*
 * Checks the converter against two tables, one of returned texts and one of conversions that must
 * raise RadixOverflow. Qt Test calls each _data slot before the test of the same name, then runs
 * that test once for each row. Messages about bad digits and bases are returned, not thrown, so
 * their rows stand among the results. A last test covers the caller's string and the edge of the
 * length limit.
 */
#include "radix.h"

#include <QTest>

namespace {
const QString baseRangeMessage = QStringLiteral("参数错误-进制只能在2-36之间");

// The second arg also searches the text just inserted, so text must hold no place marker such as
// %1.
QString invalid(const QString &text, int base) {
    return QStringLiteral("参数错误-%1不是一个有效的 %2进制数！").arg(text).arg(base);
}
} // namespace

class RadixTest : public QObject {
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void overflows_data();
    void overflows();
    void leavesCallersTextAlone();
};

void RadixTest::converts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("result");

    // ZIK0ZJ is 2147483647, the largest value that converts between differing bases;
    // overflows_data tries the next one, ZIK0ZK.
    QTest::newRow("ZIK0ZJ 36 to 10") << "ZIK0ZJ" << 36 << 10 << "2147483647";
    QTest::newRow("2147483647 10 to 36") << "2147483647" << 10 << 36 << "ZIK0ZJ";
    QTest::newRow("0 36 to 10") << "0" << 36 << 10 << "0";
    QTest::newRow("Z 36 to 10") << "Z" << 36 << 10 << "35";
    QTest::newRow("10 36 to 10") << "10" << 36 << 10 << "36";
    QTest::newRow("ZZ 36 to 10") << "ZZ" << 36 << 10 << "1295";
    // 36 is the first value with two digits in base 36: the remainder 0 is taken, then the
    // quotient 1 is put before it.
    QTest::newRow("36 10 to 36") << "36" << 10 << 36 << "10";
    QTest::newRow("1296 10 to 36") << "1296" << 10 << 36 << "100";
    QTest::newRow("255 10 to 2") << "255" << 10 << 2 << "11111111";
    QTest::newRow("11111111 2 to 16") << "11111111" << 2 << 16 << "FF";
    // An empty text has no bad digit and sums to 0, but equal bases return it before any sum is
    // made.
    QTest::newRow("empty, bases differ") << "" << 36 << 10 << "0";
    QTest::newRow("empty, bases equal") << "" << 10 << 10 << "";
    QTest::newRow("all zeros") << "0000" << 16 << 2 << "0";
    QTest::newRow("leading zeros vanish") << "007" << 10 << 36 << "7";
    QTest::newRow("leading zeros stay, bases equal") << "007" << 10 << 10 << "007";
    QTest::newRow("small letters") << "ff" << 16 << 10 << "255";
    QTest::newRow("full-width letters") << "ｆｆ" << 16 << 10 << "255";
    QTest::newRow("full-width digits") << "１２" << 10 << 36 << "C";
    QTest::newRow("upper-cased, bases equal") << "abc" << 36 << 36 << "ABC";
    // The longest text that base 36 allows: 199 characters need 36^198, about 1.4e308, which is
    // still a finite double.
    QTest::newRow("198 zeros and a 1 in base 36") << QString(198, u'0') + u'1' << 36 << 10 << "1";

    QTest::newRow("digit outside base 16") << "12G" << 16 << 10 << invalid("12G", 16);
    // The digits are checked before equal bases return the text, so the message comes here too.
    QTest::newRow("digit outside base, bases equal") << "12G" << 16 << 16 << invalid("12G", 16);
    QTest::newRow("small digit outside base") << "12g" << 16 << 10 << invalid("12G", 16);
    QTest::newRow("2 in base 2") << "102" << 2 << 10 << invalid("102", 2);
    QTest::newRow("blank before the digits") << " 1" << 10 << 36 << invalid(" 1", 10);
    QTest::newRow("blank inside the digits") << "1 2" << 36 << 10 << invalid("1 2", 36);
    QTest::newRow("blank after the digits") << "1 " << 36 << 36 << invalid("1 ", 36);
    // The message quotes the normalised text, hence the ordinary blank in the expected one.
    QTest::newRow("ideographic blank") << "1\u30002" << 36 << 10 << invalid("1 2", 36);
    QTest::newRow("plus sign") << "+1" << 10 << 36 << invalid("+1", 10);
    QTest::newRow("minus sign") << "-1" << 10 << 36 << invalid("-1", 10);
    QTest::newRow("decimal point") << "1.5" << 10 << 36 << invalid("1.5", 10);
    QTest::newRow("non-ASCII letter") << "é" << 36 << 10 << invalid("É", 36);

    QTest::newRow("source base 1") << "1" << 1 << 10 << baseRangeMessage;
    QTest::newRow("source base 0") << "0" << 0 << 10 << baseRangeMessage;
    QTest::newRow("source base -5") << "1" << -5 << 10 << baseRangeMessage;
    QTest::newRow("source base 37") << "1" << 37 << 10 << baseRangeMessage;
    QTest::newRow("target base 1") << "1" << 10 << 1 << baseRangeMessage;
    QTest::newRow("target base 37") << "1" << 10 << 37 << baseRangeMessage;
    // The bases are checked before the text is looked at, so neither an empty nor an invalid text
    // changes the message.
    QTest::newRow("bad base, empty text") << "" << 37 << 37 << baseRangeMessage;
    QTest::newRow("bad base, invalid text") << "xyz!" << 10 << 0 << baseRangeMessage;
}

void RadixTest::converts() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, result);
    QCOMPARE(进制转换(text, qint16(from), qint16(to)), result);
}

void RadixTest::overflows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("ZIK0ZK 36 to 10") << "ZIK0ZK" << 36 << 10;
    QTest::newRow("2147483648 10 to 36") << "2147483648" << 10 << 36;
    QTest::newRow("200 characters in base 36") << QString(199, u'0') + u'1' << 36 << 10;
    // The value is zero, but the first digit's power is 16^256, which is 2^1024 and just past the
    // largest double.
    QTest::newRow("257 characters in base 16") << QString(257, u'0') << 16 << 10;
    QTest::newRow("310 characters in base 10") << QString(310, u'0') << 10 << 36;
    QTest::newRow("1,024 zeros and a 1 in base 2") << QString(1024, u'0') + u'1' << 2 << 10;
    // Beyond 32767 bytes the length is refused before the digits are read, so no message about
    // them is returned.
    QTest::newRow("32,768 bytes, invalid digits") << QString(32768, u'!') << 10 << 36;
    QTest::newRow("32,767 bytes, bases equal") << QString(32767, u'0') << 10 << 10;
    // The limit counts bytes, not characters: in UTF-8 these 16384 letters take 32768.
    QTest::newRow("32,767 bytes of two-byte letters") << QString(16384, u'é') << 10 << 10;
}

void RadixTest::overflows() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QVERIFY_THROWS_EXCEPTION(RadixOverflow, 进制转换(text, qint16(from), qint16(to)));
}

void RadixTest::leavesCallersTextAlone() {
    const QString text = QStringLiteral("abc");
    QCOMPARE(进制转换(text, 36, 36), QStringLiteral("ABC"));
    QCOMPARE(text, QStringLiteral("abc"));

    // One byte short of the positions' limit still converts, and a bad digit there is
    // reported as a message rather than an overflow.
    QCOMPARE(进制转换(QString(32766, u'0'), 10, 10), QString(32766, u'0'));
    // With the bad digit the text is 32767 bytes long, which passes the first length check and
    // meets the digit check before the second.
    QCOMPARE(进制转换(QString(32766, u'0') + u'!', 10, 10),
             invalid(QString(32766, u'0') + u'!', 10));
}

QTEST_APPLESS_MAIN(RadixTest)
#include "radix_test.moc"
