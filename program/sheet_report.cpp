/*
 * Builds the reports on a test folder: scores, their distribution, the items table and the summary
 * lines. The scoring for three of the entry points is done in scoreTables; they differ in whether
 * they ask for the score lines and in which part of its result they hand back. Its two row
 * callbacks share the keys and the histogram, and the ranking one must have seen the whole file
 * before the writing one starts. Sheets are read through sheetsOf, which turns a failed read into
 * a sentence for the caller's output.
 */
#include "sheet_report.h"

#include "groups/groups_from_sheets.h"
#include "result_table.h"
#include "status_text.h"
#include "test/answer_sheets.h"
#include "test/class_list.h"
#include "test/next_students.h"
#include "test/sheet_rules.h"
#include "test/sheet_scores.h"
#include "test/test_figures.h"
#include "test/test_folder.h"
#include "test/whole_sheets.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace {

// The rows of folder's 答卷.csv; nothing, with why, when it cannot be read.
std::optional<AnswerSheets> sheetsOf(const QString &folder, QString *why,
                                     const QList<SheetRowVisitor> &passes = {}) {
    const QString path = QDir::toNativeSeparators(AnswerSheetsPath(folder));
    const TestSheetsRead read = ReadTestSheets(folder, passes);
    // *why stays as it was when the read succeeds, so it means something only when nothing is
    // returned.
    if (read.status == TallyRead::Status::Missing)
        *why = QStringLiteral("文件夹 %1 里没有 答卷.csv").arg(QDir::toNativeSeparators(folder));
    else if (read.status == TallyRead::Status::Failed)
        *why = QStringLiteral("无法读取 %1：%2").arg(path, DescribeStatus(read.failure));
    else if (!read.sheets)
        *why = QStringLiteral("%1 的第 %2 行不是答卷的一行").arg(path).arg(read.badLine);
    return read.sheets;
}

QString kr20Text(const std::optional<double> &kr20) {
    return kr20 ? DecimalFraction(*kr20) : QStringLiteral("—");
}

// The scores of the test in folder from one read of 答卷.csv: one pass over the rows for the
// ranks and the distribution, a second for the lines when lines is set.
TestScoreTables scoreTables(const QString &folder, bool lines) {
    TestScoreTables tables;
    CommandOutput &output = tables.scores;
    const ClassListRead list = ReadClassList(ClassListPath(folder));
    // A missing class list passes: a test can be scored without one. One that is refused or cannot
    // be read ends the report here, before 答卷.csv is opened.
    if (list.status == TallyRead::Status::Failed || list.refused()) {
        const QString path = QDir::toNativeSeparators(ClassListPath(folder));
        output.err =
            ((list.refused()
                  ? ClassListProblemText(list, path)
                  : QStringLiteral("无法读取 %1：%2").arg(path, DescribeStatus(list.failure))) +
             u'\n')
                .toUtf8();
        output.status = 1;
        return tables;
    }
    QSet<QString> withSheet;
    QStringList keys;
    std::optional<ScoreHistogram> histogram;
    std::optional<ScoresCsv> scores;
    // The keys and the histogram depend on the number of items, which arrives with the header of
    // the first row, so they cannot be made before reading begins.
    const auto start = [&](int items) {
        keys = TestKeys(folder, items);
        histogram.emplace(int(KeyedItems(keys)));
    };
    const auto rank = [&](const AnswerSheets &header, const SheetRow &row) {
        if (!histogram)
            start(header.items);
        // A sheet taken back must not shift the ranks or the distribution of the others.
        if (!row.takenBack)
            histogram->add(SheetScore(row, keys));
        // A student whose one sheet was taken back stays out of this set and is therefore listed
        // among those without a sheet. Rows that name no student are skipped, as an empty entry
        // would stand for nobody.
        if (!row.takenBack && !row.student.isEmpty())
            withSheet.insert(row.student);
    };
    // Students are named where the test has a list, or rows that name them.
    const auto withStudents = [&list](const SheetLayout &layout) {
        return !list.students.isEmpty() || layout.has(SheetLayout::Kind::Student) ||
               layout.has(SheetLayout::Kind::Name);
    };
    const auto write = [&](const AnswerSheets &header, const SheetRow &row) {
        // Made on the first row of the second pass, not earlier: by then rank has counted the
        // whole file, and the ranks need the complete histogram.
        if (!scores) {
            scores.emplace(keys, *histogram, withStudents(header.layout));
            scores->reserve(histogram->sheets(), header.items);
        }
        // Rows taken back are handed on as well; this callback does not filter them.
        scores->add(row);
    };
    QString why;
    const std::optional<AnswerSheets> sheets = sheetsOf(
        folder, &why, lines ? QList<SheetRowVisitor>{rank, write} : QList<SheetRowVisitor>{rank});
    if (!sheets) {
        output.err = (why + u'\n').toUtf8();
        output.status = 1;
        return tables;
    }
    // With no rows in the file, rank never ran. The histogram is dereferenced below, so it is made
    // here from the item count of the header.
    if (!histogram)
        start(sheets->items);
    // Likewise for the lines: without rows, write made no scores, yet the output still needs the
    // object for the absent students and the text.
    if (lines && !scores)
        scores.emplace(keys, *histogram, withStudents(sheets->layout));
    // Absent students come after the rows of the sheets, and text() is taken last so that it
    // includes them.
    if (lines) {
        for (const Student &student : StudentsWithoutSheet(list.students, withSheet))
            scores->addAbsent(student);
        output.out = scores->text();
    }
    tables.distribution = DistributionCsv(*histogram);
    tables.bands = histogram->bands();
    tables.items = sheets->items;
    // This line goes to standard error on success too, so a caller must tell failure by status and
    // not by whether err is empty.
    output.err = QStringLiteral("%1 道题中 %2 道有正确答案，得分按这些题计\n")
                     .arg(sheets->items)
                     .arg(KeyedItems(keys))
                     .toUtf8();
    return tables;
}

} // namespace

CommandOutput ScoresOfTest(const QString &folder) {
    return scoreTables(folder, true).scores;
}

CommandOutput DistributionOfTest(const QString &folder) {
    // Without the lines the file is passed over once. After a failure the distribution is empty,
    // so out is empty as well, while err and status carry the reason.
    TestScoreTables tables = scoreTables(folder, false);
    tables.scores.out = tables.distribution;
    return tables.scores;
}

TestScoreTables ScoreTablesOfTest(const QString &folder) {
    return scoreTables(folder, true);
}

QList<QStringList> TestItemsTable(const QString &folder, int items) {
    QList<FileReport> reports;
    for (int item = 0; item < items; ++item)
        reports << ReportOfFile(WholeSheets::ItemPath(folder, item));
    return ItemsTableOf(reports);
}

QList<QStringList> ItemsTableOf(QList<FileReport> reports) {
    // This has to run before the table is made: both the rows and the totals below are built from
    // reports as this call leaves them, and the totals also need its result.
    const QList<TestReliability> tests = AddGroupsFromSheets(reports);
    return SummaryTable(reports, true, DescribeReasons, TotalsOfOneTest(reports, tests));
}

QByteArray TestLines(const QList<FileReport> &reports) {
    QStringList folders;
    for (const FileReport &report : reports) {
        const QString folder = QFileInfo(report.path).absolutePath();
        // Folders are kept in the order they first appear, each once: five items files of one test
        // give one line. The disk is asked last, after the cheaper checks have passed.
        if (report.texts && report.inTest && !folders.contains(folder) &&
            QFileInfo::exists(AnswerSheetsPath(folder)))
            folders << folder;
    }
    QByteArray lines;
    for (const QString &folder : folders) {
        QString why;
        const std::optional<AnswerSheets> sheets = sheetsOf(folder, &why);
        const QString name = QDir::toNativeSeparators(AnswerSheetsPath(folder));
        if (!sheets) {
            // A folder that cannot be read gets its reason as its line, and the remaining folders
            // are still reported.
            lines += QStringLiteral("整卷 %1：%2\n").arg(name, why).toUtf8();
            continue;
        }
        const QStringList keys = TestKeys(folder, sheets->items);
        const ScoreFigures figures = ScoreFiguresOf(sheets->rows, keys);
        // Without a keyed item a mean or deviation would say nothing about the students, so just
        // the number of sheets is given.
        lines += (KeyedItems(keys) == 0
                      ? QStringLiteral("整卷 %1：%2 张答卷（各题都没有正确答案，不计得分）\n")
                            .arg(name)
                            .arg(figures.sheets)
                      : QStringLiteral(
                            "整卷 %1：%2 张答卷，平均得分 %3，标准差 %4（%5 道题有正确答案），"
                            "信度（KR-20）%6\n")
                            .arg(name)
                            .arg(figures.sheets)
                            .arg(figures.mean, 0, 'f', 2)
                            .arg(figures.deviation, 0, 'f', 2)
                            .arg(KeyedItems(keys))
                            .arg(kr20Text(Kr20(sheets->rows, keys))))
                     .toUtf8();
    }
    return lines;
}
