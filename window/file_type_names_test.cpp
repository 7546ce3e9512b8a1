/*
 * Checks the type texts with a table of file names, then with a real folder. Qt Test calls
 * names_data first and runs names once for each row. The named files need not exist, as their
 * suffix decides.
 */
#include "file_type_names.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class FileTypeNamesTest : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void aFolder();
};

void FileTypeNamesTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");

    QTest::newRow("a tally file") << "Sum.ini"
                                  << "统计文件";
    // The upper-case suffix must still find the lower-case key.
    QTest::newRow("a table") << "导出.CSV"
                             << "CSV 文件";
    QTest::newRow("a workbook") << "测验.xlsx"
                                << "Excel 工作簿";
    QTest::newRow("a picture") << "图表.png"
                               << "PNG 图片";
    // A suffix outside the table is upper-cased into the text.
    QTest::newRow("another type") << "notes.pdf"
                                  << "PDF 文件";
    QTest::newRow("no suffix") << "README"
                               << "文件";
}

void FileTypeNamesTest::names() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(FileTypeNames().type(QFileInfo(name)), type);
}

void FileTypeNamesTest::aFolder() {
    // isDir asks the disk, so the folder has to exist while the comparison runs.
    const QTemporaryDir folder;
    QCOMPARE(FileTypeNames().type(QFileInfo(folder.path())), QStringLiteral("文件夹"));
}

QTEST_MAIN(FileTypeNamesTest)
#include "file_type_names_test.moc"
