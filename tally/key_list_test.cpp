/*
 * Checks key lists in both directions with rows of data: texts that read as keys, texts refused
 * with the piece at fault, and keys whose text must read back as the same list. Qt Test takes the
 * rows of each test from the function of the same name ending in _data.
 */
#include "key_list.h"

#include <QTest>

class KeyListTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void textReadsBack_data();
    void textReadsBack();
};

void KeyListTest::reads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("a letter per item") << "BADC" << QStringList{"B", "A", "D", "C"};
    QTest::newRow("digits and small letters") << "1b3d" << QStringList{"A", "B", "C", "D"};
    // The gap is an ideographic space, which stands for an item without a key: four characters
    // give four keys.
    QTest::newRow("full width") << "ＡＢ　１" << QStringList{"A", "B", "", "A"};
    QTest::newRow("full-width commas") << "Ｂ，ＡＣ，－" << QStringList{"B", "AC", ""};
    QTest::newRow("a space and a dash have no key") << "B -D" << QStringList{"B", "", "", "D"};
    QTest::newRow("fields") << "B,AC,-,D" << QStringList{"B", "AC", "", "D"};
    // The blanks around a field are trimmed, and "31" is C and A, put in order as AC.
    QTest::newRow("fields in any order and case") << "ca, 31 ,b" << QStringList{"AC", "AC", "B"};
    // No text means no items, which differs from one item without a key.
    QTest::newRow("nothing") << "" << QStringList{};
}

void KeyListTest::reads() {
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    const std::variant<QStringList, QString> read = ReadKeyList(text);
    // The message names the refused piece; std::get would throw if the variant held the keys,
    // hence the inner test.
    QVERIFY2(std::holds_alternative<QStringList>(read),
             std::holds_alternative<QString>(read) ? qPrintable(std::get<QString>(read)) : "");
    QCOMPARE(std::get<QStringList>(read), keys);
}

void KeyListTest::refuses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bad");

    QTest::newRow("another letter") << "BAE"
                                    << "E";
    QTest::newRow("an empty field") << "B,,D"
                                    << "";
    QTest::newRow("a field with another letter") << "B,AX"
                                                 << "AX";
    // The field is trimmed before NormalizeKey sees it but handed back untrimmed, so the expected
    // piece is the space itself.
    QTest::newRow("a space among fields is no dash") << "B, ,D"
                                                     << " ";
}

void KeyListTest::refuses() {
    QFETCH(QString, text);
    QFETCH(QString, bad);
    const std::variant<QStringList, QString> read = ReadKeyList(text);
    QVERIFY(std::holds_alternative<QString>(read));
    QCOMPARE(std::get<QString>(read), bad);
}

void KeyListTest::textReadsBack_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");

    QTest::newRow("letters") << QStringList{"B", "", "C"} << "B-C";
    QTest::newRow("a key of two letters makes fields") << QStringList{"B", "AC", ""} << "B,AC,-";
}

void KeyListTest::textReadsBack() {
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QCOMPARE(KeyListText(keys), text);
    QCOMPARE(std::get<QStringList>(ReadKeyList(text)), keys);
}

QTEST_GUILESS_MAIN(KeyListTest)
#include "key_list_test.moc"
