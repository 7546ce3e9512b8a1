/*
 * Reads a test folder without changing it: the answer sheets in one read, parsed for their rows or
 * once per pass, and the key of each item.
 */
#include "test/test_folder.h"

#include "file_report.h"
#include "test/answer_sheets_file.h"
#include "test/whole_sheets.h"

TestSheetsRead ReadTestSheets(const QString &folder, const QList<SheetRowVisitor> &passes) {
    const TallyRead file = ReadTallyFile(AnswerSheetsPath(folder), MaxAnswerSheetsSize);
    TestSheetsRead test;
    test.status = file.status;
    test.failure = file.failure;
    if (file.status != TallyRead::Status::Read)
        return test;
    ParsedAnswerSheets parsed;
    if (passes.isEmpty())
        parsed = ParseAnswerSheets(file.content);
    // Each pass gets the rows from the start, out of the same content; a bad line ends the loop.
    for (const SheetRowVisitor &pass : passes) {
        parsed = ParseAnswerSheets(file.content, pass);
        if (!parsed.sheets)
            break;
    }
    test.sheets = parsed.sheets;
    test.badLine = parsed.badLine;
    return test;
}

QStringList TestKeys(const QString &folder, int items) {
    QStringList keys;
    for (int item = 0; item < items; ++item) {
        // An item without an analysis still adds an empty key, so index and item stay aligned.
        const FileReport report = ReportOfFile(WholeSheets::ItemPath(folder, item));
        keys << (report.texts && report.texts->analysis ? report.texts->analysis->key : QString());
    }
    return keys;
}
