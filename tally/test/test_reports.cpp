/*
 * Replaces the texts of test item reports with ones made for the folder's number of standing
 * sheets, a number looked up once per folder and remembered even when there is none.
 */
#include "test/test_reports.h"

#include "test/sheet_rules.h"
#include "test/test_folder.h"

#include <QFileInfo>
#include <QMap>

void CountOverSheets(QList<FileReport> &reports) {
    QMap<QString, std::optional<qint64>> standing;
    for (FileReport &report : reports) {
        if (!report.texts || !report.inTest)
            continue;
        const QString folder = QFileInfo(report.path).absolutePath();
        if (!standing.contains(folder)) {
            const std::optional<AnswerSheets> sheets = ReadTestSheets(folder).sheets;
            standing.insert(folder, sheets ? std::optional<qint64>(StandingCount(sheets->rows))
                                           : std::nullopt);
        }
        // A count of 0 still enters, as the optional holds a value. The old texts stay if the
        // second report has none.
        if (const std::optional<qint64> sheets = standing.value(folder)) {
            if (const FileReport again = ReportOfFile(report.path, *sheets); again.texts)
                report.texts = again.texts;
        }
    }
}
