/*
 * Checks the choice of locale at two levels. NamedLocale gets rows of made-up variables, with a
 * hash standing in for the environment, so those rows never touch the process. The other test
 * looks at the process itself: main sets LC_ALL=C.UTF-8 and calls ChooseProgramLocale before it
 * makes the QApplication, and the test then reads what Qt, the environment and a QFileSystemModel
 * make of that. That order in main is a precondition of the second test.
 */
#include "program_locale.h"
#include "qt_translations.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

// The locale the standard dialogs speak: Chinese where the system's is unset, the system's
// own otherwise; the C library and child processes keep the system's variables.
class ProgramLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void namedLocale_data();
    void namedLocale();
    void fileDialogsSpeakChineseUnderC();
};

// Each row gives its variables as NAME=value texts; an empty expected name stands for no locale at
// all.
void ProgramLocaleTest::namedLocale_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("named");
    QTest::newRow("nothing set") << QStringList() << QString();
    QTest::newRow("LANG=C") << QStringList{"LANG=C"} << QString();
    QTest::newRow("LANG=POSIX") << QStringList{"LANG=POSIX"} << QString();
    // A non-empty LC_ALL decides alone: cut at the dot, C.UTF-8 gives C, so en_US in LANG is not
    // looked at.
    QTest::newRow("LC_ALL=C.UTF-8 over LANG")
        << QStringList{"LC_ALL=C.UTF-8", "LANG=en_US.UTF-8"} << QString();
    QTest::newRow("LANG=en_US.UTF-8") << QStringList{"LANG=en_US.UTF-8"} << "en_US.UTF-8";
    QTest::newRow("LC_ALL=zh_TW.UTF-8")
        << QStringList{"LC_ALL=zh_TW.UTF-8", "LANG=C"} << "zh_TW.UTF-8";
    // The categories are searched before LANG, so de_DE is found first.
    QTest::newRow("only LC_TIME") << QStringList{"LC_TIME=de_DE.UTF-8", "LANG=C"} << "de_DE.UTF-8";
    QTest::newRow("C with a modifier") << QStringList{"LANG=C@euro"} << QString();
}

void ProgramLocaleTest::namedLocale() {
    QFETCH(QStringList, variables);
    QFETCH(QString, named);
    QHash<QByteArray, QByteArray> environment;
    // Split at the first "=" only. A name that is not in the hash yields an empty value, which is
    // how NamedLocale expects an unset variable.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0).toLatin1(),
                           variable.section(u'=', 1).toLatin1());
    const std::optional<QByteArray> found =
        NamedLocale([&](const char *name) { return environment.value(name); });
    QCOMPARE(found ? QString::fromLatin1(*found) : QString(), named);
}

void ProgramLocaleTest::fileDialogsSpeakChineseUnderC() {
    // main chose the locale before the application, as the program's main does, under
    // LC_ALL=C.UTF-8, and installed Qt's Chinese texts.
    QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
    // QApplication sets the C library's locale from the environment, so this holds only because
    // LC_ALL was put back before it was made.
    QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), QByteArray("C.UTF-8"));
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("归档")));
    QFile file(folder.filePath(QStringLiteral("第1题.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(69, 'a'));
    file.close();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(folder.path());
    // The model reads the folder in another thread, so its rows arrive later, while events are
    // processed.
    QTRY_COMPARE(model.rowCount(root), 2);
    // The checks below go by row number, so the order has to be fixed first.
    model.sort(0);
    // The folder, then the file: name, size, kind, date.
    QCOMPARE(model.index(0, 2, root).data().toString(), QStringLiteral("文件夹"));
    QCOMPARE(model.index(1, 1, root).data().toString(), QStringLiteral("69 字节"));
    const QString date = model.index(1, 3, root).data().toString();
    // Only the year and the slash are compared, which is enough to tell the Chinese order from one
    // that starts with the day or month.
    QVERIFY2(date.startsWith(QString::number(QDate::currentDate().year()) + u'/'),
             qPrintable(date));
}

int main(int argc, char *argv[]) {
    qputenv("LC_ALL", "C.UTF-8");
    ChooseProgramLocale();
    QApplication app(argc, argv);
    InstallQtTranslations();
    ProgramLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "program_locale_test.moc"
