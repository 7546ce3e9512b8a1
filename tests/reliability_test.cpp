// The real window against tally files that are hostile, read-only or on a full disk: the
// program must start, show what the file holds, warn once, and lose nothing.

#include "form1.h"
#include "message_box_catcher.h"
#include "own_filesystem.h"
#include "profile_format.h"
#include "temporary_tally.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QList<QByteArray> splitLines(const QByteArray &content) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == '\n' ||
            (content[i] == '\r' && (i + 1 == content.size() || content[i + 1] != '\n'))) {
            lines << content.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < content.size())
        lines << content.mid(start);
    return lines;
}

// Whether a line is one the program writes when it records letter and saves the note.
bool isWrittenLine(const QByteArray &line, const QByteArray &letter) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    const QByteArray name = line.left(equals).trimmed().toUpper();
    return name == letter.toUpper() || name == "LASTCHOICES" || name == "NOTE";
}

// Every line of before that the program does not write stands in after, byte for byte and
// in the same order (a missing final line break aside, which an added line needs).
bool keepsForeignLines(const QByteArray &before, const QByteArray &after,
                       const QByteArray &letter) {
    const QList<QByteArray> original = splitLines(before);
    const QList<QByteArray> updated = splitLines(after);
    qsizetype next = 0;
    for (const QByteArray &line : original) {
        if (isWrittenLine(line, letter))
            continue;
        while (next < updated.size() && updated[next] != line &&
               updated[next].chopped(updated[next].endsWith('\n') ? 1 : 0) != line)
            ++next;
        if (next == updated.size())
            return false;
        ++next;
    }
    return true;
}

QString expectedReport(const QList<int> &counts) {
    const int total = counts[0] + counts[1] + counts[2] + counts[3];
    QStringList lines{QStringLiteral("统计结果：")};
    if (total != 0) {
        for (int n = 0; n < 4; ++n)
            lines << QStringLiteral("%1=%2, %3%")
                         .arg(QChar(u'A' + n))
                         .arg(counts[n])
                         .arg(QString::number(counts[n] * 100.0 / total, 'f', 2)
                                  .rightJustified(5, u'0'));
    }
    lines << QStringLiteral("总计：%1").arg(total)
          << QStringLiteral("平均：%1").arg(QString::number(total / 4.0, 'f', 2));
    return lines.join(u'\n');
}

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20261222);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

const QByteArray tenAnswers = "[Statistics]\nA=3\nB=2\nC=4\nD=1\n[Memory]\nLastChoices=DCBA\n"
                              "[Note]\nNote=keep me\n";

} // namespace

class ReliabilityTest : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void hostileFile_data();
    void hostileFile();
    void unwritableFolder_data();
    void unwritableFolder();
    void unwritableFile();
    void fullDisk();

private:
    void answer(Form1 &form, const QString &keys) {
        auto *text1 = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QTest::keyClicks(text1, keys);
        QTest::keyClick(text1, Qt::Key_Return);
        QTest::qWait(20);
    }
    QString report(Form1 &form) {
        return form.findChild<QLabel *>(QStringLiteral("Label1"))->text();
    }

    int hostileFilesTried = 0;
    int hostileFilesPassed = 0;
};

void ReliabilityTest::hostileFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QByteArray>("letter");
    // The letter's count text after one answer; empty where the answer cannot be recorded.
    QTest::addColumn<QByteArray>("countAfter");

    QTest::newRow("empty") << QByteArray() << QList<int>{0, 0, 0, 0} << QByteArray("A")
                           << QByteArray("1");
    QTest::newRow("10 MB of random bytes")
        << randomBytes(10'000'000) << QList<int>{0, 0, 0, 0} << QByteArray("B") << QByteArray("1");
    QTest::newRow("NUL bytes") << QByteArray("[Statistics]\nA=5\0junk\nB=\0\nC=2\n", 30)
                               << QList<int>{5, 0, 2, 0} << QByteArray("C") << QByteArray("3");
    QTest::newRow("no final line break")
        << QByteArray("[Statistics]\nA=1\nB=2") << QList<int>{1, 2, 0, 0} << QByteArray("B")
        << QByteArray("3");
    QTest::newRow("1 MB single line") << QByteArray(1'000'000, 'x') << QList<int>{0, 0, 0, 0}
                                      << QByteArray("D") << QByteArray("1");
    QTest::newRow("1 MB line inside the section")
        << "[Statistics]\nA=3\njunk=" + QByteArray(1'000'000, 'y') + "\nB=1\n"
        << QList<int>{3, 1, 0, 0} << QByteArray("A") << QByteArray("4");
    QTest::newRow("CR-only line endings")
        << QByteArray("[Statistics]\rA=1\rB=2\rC=3\rD=4\r") << QList<int>{1, 2, 3, 4}
        << QByteArray("D") << QByteArray("5");
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[Statistics]\r\nA=2\r\n") << QList<int>{2, 0, 0, 0}
        << QByteArray("A") << QByteArray("3");
    QTest::newRow("duplicated sections and keys")
        << QByteArray("[Statistics]\nA=1\nA=9\n[Statistics]\nB=5\n[Memory]\nLastChoices=A\n")
        << QList<int>{1, 0, 0, 0} << QByteArray("A") << QByteArray("2");
    QTest::newRow("section line without its bracket")
        << QByteArray("[Statistics\nA=7\n") << QList<int>{0, 0, 0, 0} << QByteArray("A")
        << QByteArray("1");
    QTest::newRow("counts with signs") << QByteArray("[Statistics]\nA=1\nB=+5\nC=-2\nD=3\n")
                                       << QList<int>{1, 0, 0, 3} << QByteArray("B") << QByteArray();
    QTest::newRow("counts with blanks")
        << QByteArray("[Statistics]\nA= 7 \nB=1 2\n") << QList<int>{7, 0, 0, 0} << QByteArray("A")
        << QByteArray("8");
    QTest::newRow("lower-case names and digits")
        << QByteArray("[statistics]\na=z\nb=10\n") << QList<int>{35, 36, 0, 0} << QByteArray("A")
        << QByteArray("10");
    QTest::newRow("full-width digits")
        << QByteArray("[Statistics]\nA=１２\n") << QList<int>{38, 0, 0, 0} << QByteArray("A")
        << QByteArray("13");
    QTest::newRow("ZIK0ZK") << QByteArray("[Statistics]\nA=ZIK0ZK\nB=1\n") << QList<int>{0, 1, 0, 0}
                            << QByteArray("A") << QByteArray();
    QTest::newRow("500 characters") << "[Statistics]\nA=1\nC=" + QByteArray(500, 'Z') + "\n"
                                    << QList<int>{1, 0, 0, 0} << QByteArray("C") << QByteArray();
}

void ReliabilityTest::hostileFile() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, counts);
    QFETCH(QByteArray, letter);
    QFETCH(QByteArray, countAfter);

    ++hostileFilesTried;
    TemporaryTally tally;
    tally.setContent(content);
    MessageBoxCatcher catcher;
    QElapsedTimer startUp;
    startUp.start();
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qint64 startUpMs = startUp.elapsed();
    QVERIFY2(startUpMs < STARTUP_BUDGET_MS,
             qPrintable(QStringLiteral("start-up took %1 ms").arg(startUpMs)));
    QCOMPARE(report(form), expectedReport(counts));

    const QByteArray before = tally.content();
    answer(form, QString::fromLatin1(letter).toLower());
    const QByteArray after = tally.content();
    QVERIFY(keepsForeignLines(before, after, letter));
    if (countAfter.isEmpty()) {
        QCOMPARE(catcher.seen.size(), 1);
        QVERIFY(catcher.seen[0].contains(QString::fromLatin1(letter) + QStringLiteral("（1 个）")));
        QCOMPARE(profile::findValue(after, "Statistics", letter),
                 profile::findValue(before, "Statistics", letter));
    } else {
        QCOMPARE(catcher.seen, QStringList());
        QCOMPARE(profile::findValue(after, "Statistics", letter), countAfter);
    }
    qInfo("start-up %lld ms", startUpMs);
    ++hostileFilesPassed;
}

void ReliabilityTest::cleanupTestCase() {
    qInfo("hostile tally files: %d passed, %d failed", hostileFilesPassed,
          hostileFilesTried - hostileFilesPassed);
}

void ReliabilityTest::unwritableFolder_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("counts");

    QTest::newRow("with its tally file") << tenAnswers << QList<int>{3, 2, 4, 1};
    QTest::newRow("without a tally file") << QByteArray() << QList<int>{0, 0, 0, 0};
}

void ReliabilityTest::unwritableFolder() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, counts);

    if (::geteuid() != 0)
        QSKIP("making a folder read-only for every user needs root");
    OwnFilesystem filesystem("1m");
    QVERIFY(filesystem.valid());
    TemporaryTally tally(filesystem.path());
    if (!content.isEmpty())
        tally.setContent(content);
    QVERIFY(filesystem.makeReadOnly());

    MessageBoxCatcher catcher;
    Form1 form;
    form.show();
    QCOMPARE(report(form), expectedReport(counts));
    answer(form, QStringLiteral("ab"));
    answer(form, QStringLiteral("c"));
    QCOMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(tally.path()));
    QCOMPARE(tally.content(), content.isEmpty() ? QByteArray("<missing>") : content);
    QVERIFY(form.isVisible());
}

void ReliabilityTest::unwritableFile() {
    if (::geteuid() != 0)
        QSKIP("making a file read-only for every user needs root");
    TemporaryTally tally;
    tally.setContent(tenAnswers);
    const ReadOnlyFile readOnly(tally.path());
    QVERIFY(readOnly.valid());

    MessageBoxCatcher catcher;
    Form1 form;
    form.show();
    QCOMPARE(report(form), expectedReport({3, 2, 4, 1}));
    answer(form, QStringLiteral("d"));
    answer(form, QStringLiteral("d"));
    QCOMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(tally.path()));
    QCOMPARE(tally.content(), tenAnswers);
    QCOMPARE(QDir(tally.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Sum.ini"});
}

void ReliabilityTest::fullDisk() {
    if (::geteuid() != 0)
        QSKIP("mounting a small filesystem needs root");
    OwnFilesystem filesystem("256k");
    QVERIFY(filesystem.valid());
    TemporaryTally tally(filesystem.path());
    tally.setContent(tenAnswers);

    QVERIFY(filesystem.fill());

    MessageBoxCatcher catcher;
    Form1 form;
    form.show();
    answer(form, QStringLiteral("a"));
    answer(form, QStringLiteral("b"));
    QCOMPARE(catcher.seen.size(), 1);
    QVERIFY(catcher.seen[0].contains(tally.path()));
    QCOMPARE(tally.content(), tenAnswers);

    QVERIFY(QFile::remove(filesystem.path() + QStringLiteral("/filler")));
    answer(form, QStringLiteral("a"));
    QCOMPARE(catcher.seen.size(), 1);
    QCOMPARE(tally.content(), QByteArray("[Statistics]\nA=4\nB=2\nC=4\nD=1\n[Memory]\n"
                                         "LastChoices=DCBAA\n[Note]\nNote=keep me\n"));
    qInfo("full disk: 2 answers refused with one warning, 1 recorded after space returned");
}

QTEST_MAIN(ReliabilityTest)
#include "reliability_test.moc"
