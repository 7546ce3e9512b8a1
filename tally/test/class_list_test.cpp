/*
 * Feeds ParseClassList raw bytes and checks its whole answer: the refused line, the problem's
 * text, the students and refused(). reads_data fills the table and Qt Test runs reads once for
 * each row of it. An accepted list carries badLine 0 and no problem; a refused one carries its
 * line, a message and no students.
 */
#include "test/class_list.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<Student>)

class ClassListTest : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void ClassListTest::reads_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<Student>>("students");
    QTest::addColumn<qsizetype>("badLine");
    QTest::addColumn<QString>("problem");

    // Encodes each literal as UTF-8 bytes; fromUtf16 without a length stops at the first null, so
    // the text must hold none.
    const auto utf8 = [](const char16_t *text) { return QString::fromUtf16(text).toUtf8(); };
    const QList<Student> two{{"2023001", QStringLiteral("张三")},
                             {"2023002", QStringLiteral("李四")}};
    QTest::newRow("plain, with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + utf8(u"学号,姓名\n2023001,张三\n2023002,李四\n") << two
        << qsizetype(0) << QString();
    // 姓名 stands before 学号 here, so the columns have to be found by heading and not by place. Rows
    // of commas alone are passed over without an error.
    QTest::newRow("a spreadsheet's: quotes, CR LF, columns of its own, blank rows")
        << utf8(u"\"班级\",\"姓名\",\"学号\"\r\n\"一班\",\"张三\",\"2023001\"\r\n,,\r\n"
                u"一班,李四,2023002\r\n,,\r\n")
        << two << qsizetype(0) << QString();
    // Given as byte escapes, since utf8 makes only UTF-8; the same two students must come out.
    QTest::newRow("GB18030, as a spreadsheet on Chinese Windows saves it")
        << QByteArray("\xD1\xA7\xBA\xC5,\xD0\xD5\xC3\xFB\r\n2023001,\xD5\xC5\xC8\xFD\r\n"
                      "2023002,\xC0\xEE\xCB\xC4\r\n")
        << two << qsizetype(0) << QString();
    QTest::newRow("a name with a comma, and a student without a name")
        << utf8(u"学号,姓名\n2023001,\"王, 小明\"\n2023002,\n")
        << QList<Student>{{"2023001", QStringLiteral("王, 小明")}, {"2023002", QString()}}
        << qsizetype(0) << QString();
    QTest::newRow("a header only")
        << utf8(u"学号,姓名\n") << QList<Student>() << qsizetype(0) << QString();
    QTest::newRow("no 姓名 column") << utf8(u"学号,班级\n2023001,一班\n") << QList<Student>()
                                    << qsizetype(1) << QStringLiteral("表头应有 学号 和 姓名 两列");
    QTest::newRow("empty") << QByteArray() << QList<Student>() << qsizetype(1)
                           << QStringLiteral("表头应有 学号 和 姓名 两列");
    QTest::newRow("an empty 学号") << utf8(u"学号,姓名\n2023001,张三\n ,李四\n") << QList<Student>()
                                   << qsizetype(3) << QStringLiteral("学号为空");
    // badLine is the later line, 4, while the message names the earlier one, 2.
    QTest::newRow("a repeated 学号, named with the line it repeats")
        << utf8(u"学号,姓名\n2023001,张三\n2023002,李四\n2023001,王五\n") << QList<Student>()
        << qsizetype(4) << QStringLiteral("学号 2023001 与第 2 行重复");
    QTest::newRow("a stray quote") << utf8(u"学号,姓名\n2023001,张\"三\n") << QList<Student>()
                                   << qsizetype(2) << QStringLiteral("引号不成对，不是表格的一行");
    QTest::newRow("neither UTF-8 nor GB18030")
        << QByteArray("\xFF\xFE\x00\x00") << QList<Student>() << qsizetype(1)
        << QStringLiteral("不是 UTF-8 或 GB18030 编码的文本");
}

void ClassListTest::reads() {
    QFETCH(QByteArray, content);
    QFETCH(QList<Student>, students);
    QFETCH(qsizetype, badLine);
    QFETCH(QString, problem);

    const ClassListRead read = ParseClassList(content);
    // QCOMPARE leaves the test at the first mismatch, so a wrong refusal shows its line before the
    // lists are compared.
    QCOMPARE(read.badLine, badLine);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.students, students);
    QCOMPARE(read.refused(), badLine > 0);
}

QTEST_GUILESS_MAIN(ClassListTest)
#include "class_list_test.moc"
