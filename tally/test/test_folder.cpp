#include "test/test_folder.h"

#include "file_report.h"
#include "test/answer_sheets_file.h"
#include "test/whole_sheets.h"

TestSheetsRead ReadTestSheets(const QString &folder) {
    AnswerSheetsFile file(AnswerSheetsPath(folder));
    const AnswerSheetsFile::Read read = file.read();
    TestSheetsRead test;
    test.status = read.status;
    test.failure = read.failure;
    test.sheets = read.parsed.sheets;
    test.badLine = read.parsed.badLine;
    return test;
}

QStringList TestKeys(const QString &folder, int items) {
    QStringList keys;
    for (int item = 0; item < items; ++item) {
        const FileReport report = ReportOfFile(WholeSheets::ItemPath(folder, item));
        keys << (report.texts && report.texts->analysis ? report.texts->analysis->key : QString());
    }
    return keys;
}
