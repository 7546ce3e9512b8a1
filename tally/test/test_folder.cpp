#include "test/test_folder.h"

#include "file_report.h"
#include "test/whole_sheets.h"

TestSheetsRead ReadTestSheets(const QString &folder) {
    const TallyRead read = ReadTallyFile(AnswerSheetsPath(folder));
    TestSheetsRead test;
    test.status = read.status;
    test.failure = read.failure;
    if (read.status != TallyRead::Status::Read)
        return test;
    const ParsedAnswerSheets parsed = ParseAnswerSheets(read.content);
    test.sheets = parsed.sheets;
    test.badLine = parsed.badLine;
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
