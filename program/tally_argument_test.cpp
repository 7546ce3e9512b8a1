#include "tally_argument.h"

#include "failing_call.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A tally file named on the command line: what may be used, and what is refused with why, also
// when a system call on the way fails.
class TallyArgumentTest : public QObject {
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void theProgramsOwnPathIsReadThroughTheTable();
};

enum class Failing { Nothing, Lstat, Faccessat };
Q_DECLARE_METATYPE(Failing)

void TallyArgumentTest::checks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<QString>("starts");
    QTest::newRow("an existing file") << "Sum.ini" << Failing::Nothing << QString();
    QTest::newRow("a new file in an existing folder") << "new.ini" << Failing::Nothing << QString();
    QTest::newRow("a folder that does not exist")
        << "missing/Sum.ini" << Failing::Nothing << "统计文件所在的文件夹不存在";
    QTest::newRow("a folder") << "folder" << Failing::Nothing << "这是一个文件夹，不是统计文件";
    QTest::newRow("the file cannot be looked at (EIO)")
        << "Sum.ini" << Failing::Lstat << "无法查看统计文件";
    QTest::newRow("the file cannot be read (EACCES)")
        << "Sum.ini" << Failing::Faccessat << "无法读取统计文件：";
}

void TallyArgumentTest::checks() {
    QFETCH(QString, name);
    QFETCH(Failing, failing);
    QFETCH(QString, starts);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Sum.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Statistics]\nA=1\n");
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QString why;
    {
        const FailNthCall<&SystemCalls::lstat> lstat(failing == Failing::Lstat ? 1 : 0, EIO);
        const FailNthCall<&SystemCalls::faccessat> faccessat(failing == Failing::Faccessat ? 1 : 0,
                                                             EACCES);
        why = WhyNotATallyFile(dir.filePath(name));
    }
    if (starts.isEmpty())
        QCOMPARE(why, QString());
    else
        QVERIFY2(why.startsWith(starts), qPrintable(why));
}

// The program's own path is read through the store's table of calls; where it cannot be read,
// nothing is refused for it.
void TallyArgumentTest::theProgramsOwnPathIsReadThroughTheTable() {
    const FailNthCall<&SystemCalls::readlink> readlink(1, EACCES);
    QVERIFY(ProgramFolderNameIsUtf8());
    QCOMPARE(readlink.calls(), 1);
}

QTEST_GUILESS_MAIN(TallyArgumentTest)
#include "tally_argument_test.moc"
