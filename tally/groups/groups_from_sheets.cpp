/*
 * Finds the answer sheets lying beside an item file, works out the figures of the whole test, and
 * hands each item its part. SheetFiguresOfItem does this for one file; AddGroupsFromSheets does it
 * for a list, keeping each folder's test so that its items share one reading. Both go through
 * testIn and TestSheetFigures, and items are numbered from 0 throughout.
 */
#include "groups/groups_from_sheets.h"

#include "groups/sheet_groups.h"
#include "share_format.h"
#include "test/answer_sheets.h"
#include "test/sheet_rules.h"
#include "test/sheets_counted.h"
#include "test/test_figures.h"
#include "test/test_folder.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace {

// What a test's sheets give its items.
struct TestOfFolder {
    AnswerSheets sheets;
    QStringList keys;
    // What the sheets give each item, and their groups.
    std::optional<TestSheetFigures> items;
};

std::optional<TestOfFolder> testIn(const QString &folder) {
    const std::optional<AnswerSheets> sheets = ReadTestSheets(folder).sheets;
    if (!sheets)
        return std::nullopt;
    TestOfFolder test{*sheets, TestKeys(folder, sheets->items), std::nullopt};
    // Filled in a second step because it is built from the rows and keys already held in test. A
    // TestOfFolder returned from here has items set, which figuresOf and the callers rely on when
    // they dereference it.
    test.items.emplace(test.sheets.rows, test.keys);
    return test;
}

// The item (from 0) that a file named 第N题.ini is; -1 for another name.
int itemOf(const QString &path) {
    // Accepts 1 to 999 without leading zeros: 第1题.ini gives 0 and 第12题.ini gives 11, while
    // 第01题.ini and 第1000题.ini give -1.
    static const QRegularExpression name(QStringLiteral("^第([1-9][0-9]{0,2})题\\.ini$"));
    const QRegularExpressionMatch match = name.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

TestReliability figuresOf(const QString &folder, const TestOfFolder &test) {
    const QList<SheetRow> &rows = test.sheets.rows;
    TestReliability figures{AnswerSheetsPath(folder), StandingCount(rows), {}, {}};
    figures.totals = {Kr20(rows, test.keys), ScoreFiguresOf(rows, test.keys).mean,
                      test.items->groups().upper.size(), test.items->groups().lower.size()};
    // With two or more keyed items, a missing KR-20 is put down to scores without variance.
    if (!figures.totals.kr20)
        figures.noKr20 = KeyedItems(test.keys) < 2 ? TestReliability::NoKr20::FewKeyedItems
                                                   : TestReliability::NoKr20::NoVariance;
    return figures;
}

} // namespace

TestSheetFigures::TestSheetFigures(const QList<SheetRow> &rows, const QStringList &keys)
    : rows_(rows)
    , groups_(GroupSheets(rows, keys))
    , correlations_(rows, keys)
    , standing_(StandingCount(rows)) {}

// The groups come from the whole test, so only the counting within them depends on item, which
// runs from 0.
SheetFigures TestSheetFigures::of(int item) const {
    return SheetFigures{standing_, SheetGroupCounts(rows_, groups_, item), correlations_.of(item),
                        correlations_.kr20Without(item)};
}

std::optional<SheetFigures> SheetFiguresOfItem(const QString &path, const QByteArray &content) {
    // The file's own section first: the name is looked at for the items of a test alone.
    if (!ReadSheetsCounted(content))
        return std::nullopt;
    const int item = itemOf(path);
    if (item < 0)
        return std::nullopt;
    const std::optional<TestOfFolder> test = testIn(QFileInfo(path).absolutePath());
    // A file may be numbered beyond the columns of the sheets: with 20 items, 第21题.ini is item 20
    // and gets nothing.
    if (!test || item >= test->sheets.items)
        return std::nullopt;
    return test->items->of(item);
}

QList<TestReliability> AddGroupsFromSheets(QList<FileReport> &reports) {
    QMap<QString, std::optional<TestOfFolder>> tests;
    QList<TestReliability> reliabilities;
    for (FileReport &report : reports) {
        const int item = itemOf(report.path);
        if (!report.texts || !report.inTest || item < 0)
            continue;
        const QString folder = QFileInfo(report.path).absolutePath();
        // A folder whose sheets cannot be read is stored too, as an empty entry, so its other
        // items do not try the reading again. The figures are added only on this first visit,
        // which keeps one entry per test.
        if (!tests.contains(folder)) {
            tests.insert(folder, testIn(folder));
            if (const std::optional<TestOfFolder> &test = tests.value(folder))
                reliabilities << figuresOf(folder, *test);
        }
        const std::optional<TestOfFolder> &test = tests[folder];
        if (!test || item >= test->sheets.items)
            continue;
        // The report made again with what the sheets give it, as every view of it shows it.
        if (FileReport again = ReportOfFile(report.path, test->items->of(item)); again.texts)
            report = again;
    }
    return reliabilities;
}

std::optional<TestTotals> TotalsOfOneTest(const QList<FileReport> &reports,
                                          const QList<TestReliability> &tests) {
    // Unreadable reports are passed over, as they have no row in the table. One readable item with
    // groups counted by hand is enough to withhold the totals, since its groups are not those of
    // the sheets.
    const bool allItems = std::all_of(reports.cbegin(), reports.cend(), [](const FileReport &r) {
        return !r.texts || (r.inTest && r.groupSource == FileReport::GroupSource::Sheets);
    });
    return tests.size() == 1 && allItems ? std::optional(tests.first().totals) : std::nullopt;
}
