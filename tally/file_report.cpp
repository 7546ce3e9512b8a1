/*
 * Turns one tally file into a FileReport and lays many such reports out as a table of strings.
 * ReportOfFile does its reading inside one batch, on a store set up for that path, and copies what
 * the table needs out of the texts RefreshReport builds. SummaryTable first looks over the reports
 * to settle which optional columns exist, then appends header, file rows and the total row in that
 * same order. Cells are placed by position alone, so a row without a figure still gets a blank
 * cell, and a new column has to be added in header, rows and total alike.
 */
#include "file_report.h"

#include "answer_key.h"
#include "count_text.h"
#include "mRWINI.h"
#include "profile_format.h"
#include "result_table.h"
#include "share_format.h"
#include "tally_read.h"
#include "test/sheets_counted.h"

#include <algorithm>

// The file is read once, by the batch that looks at it, through a store of its own.
FileReport ReportOfFile(const QString &path, const std::optional<SheetFigures> &sheets) {
    TallyStore store(path);
    // The calls below are not handed the store, so the scope has to be open before the first of
    // them and stay open until the batch has finished.
    const StoreScope use(store);
    FileReport report;
    report.path = path;
    {
        // The inner block ends the batch before the report is returned; file is a reference and is
        // used only inside it.
        mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
        const TallyRead &file = mRWINI::FileAsRead();
        // Statuses other than Missing and Read set nothing here: texts stays empty and the reason
        // comes from finish() below.
        if (file.status == TallyRead::Status::Missing) {
            report.status = StoreStatus::of(StoreStatus::Code::Missing, path);
        } else if (file.status == TallyRead::Status::Read) {
            // A file of nothing but white space is an empty tally and is not flagged. A NUL byte
            // flags the file even where sections are found. The flag does not stop the reading:
            // the texts are still built below.
            report.notATally =
                !file.content.trimmed().isEmpty() &&
                (profile::sectionNames(file.content).isEmpty() || file.content.contains('\0'));
            // An absent or empty key just means the item has no key; only text that NormalizeKey
            // refuses is kept, as stored, for the message.
            if (const std::optional<QByteArray> key =
                    profile::findValue(file.content, "Key", "Answer");
                key && !key->isEmpty() && !NormalizeKey(QString::fromLatin1(*key)))
                report.badKey = QString::fromLatin1(*key);
            for (const char *letter : {"A", "B", "C", "D"}) {
                const std::optional<QByteArray> stored =
                    profile::findValue(file.content, "Statistics", letter);
                // A missing or empty entry is no bad count. Anything else that fails to parse is
                // kept with its letter, so that a stored "+5" under B is listed as "B=+5".
                if (stored && !stored->isEmpty() &&
                    ParseCountText(QString::fromLocal8Bit(*stored)).problem !=
                        StoredCount::Problem::None)
                    report.badCounts
                        << QString::fromLatin1(letter) + u'=' + QString::fromLocal8Bit(*stored);
            }
            report.texts = RefreshReport(QString(), {}, sheets);
            report.verified = VerifyFiguresOf(file.content);
            // Groups are taken from the finished texts rather than read again, so table and texts
            // agree. Without groups the source still reads Hand, so groupSource means something
            // only where groups is set.
            report.groups = report.texts->groups;
            report.groupSource = report.texts->groupsFromSheets ? FileReport::GroupSource::Sheets
                                                                : FileReport::GroupSource::Hand;
            report.itemRest = report.texts->itemRest;
            report.kr20WithoutItem = report.texts->kr20WithoutItem;
            report.inTest = ReadSheetsCounted(file.content).has_value();
        }
        // A failure reported on finishing replaces the status set above, Missing included.
        if (const mRWINI::Batch::Result result = look.finish(); !result.status.ok())
            report.status = result.status;
    }
    return report;
}

namespace {

// The three columns of a second pass: sheets, slips, their share as a decimal fraction.
QStringList verifiedColumns(const std::optional<VerifyFigures> &verified) {
    // Three blanks stand for "no second pass", which keeps the row's width and avoids a share of
    // zero sheets. With 40 sheets and 2 slips the cells are 40, 2 and the share 2/40.
    if (!verified || verified->sheets == 0)
        return {QString(), QString(), QString()};
    return {QString::number(verified->sheets), QString::number(verified->slips),
            ShareFraction(verified->slips, verified->sheets)};
}

// Where rowOf puts the mean.
constexpr qsizetype meanColumn = 10;

// Builds the eleven cells each row begins with: name at 0, counts at 1 to 4, total at 5, shares at
// 6 to 9, mean at 10. Counts 3, 1, 0, 0 give total 4 and shares 3/4, 1/4, 0/4, 0/4; a total of 0
// leaves the shares blank. meanColumn depends on this layout.
QStringList rowOf(const QString &name, const std::array<qint64, 4> &counts) {
    const qint64 total = TotalOf(counts);
    QStringList row{name};
    for (const qint64 count : counts)
        row << QString::number(count);
    row << QString::number(total);
    for (const qint64 count : counts)
        row << (total ? ShareFraction(count, total) : QString());
    row << FormatMean(total);
    return row;
}

// The columns of Kelley's groups, for a table in which some file has them.
QStringList groupHeader() {
    // Fourteen columns: two sizes, two shares, the discrimination, eight letter counts and the
    // source. groupColumns and groupTotalColumns have to give the same number in the same order.
    QStringList header{QStringLiteral("高分组人数"), QStringLiteral("低分组人数"),
                       QStringLiteral("高分组正确率"), QStringLiteral("低分组正确率"),
                       QStringLiteral("区分度")};
    for (const QString &group : {QStringLiteral("高分组"), QStringLiteral("低分组")}) {
        for (const char *letter : {"A", "B", "C", "D"})
            header << group + u' ' + QString::fromLatin1(letter);
    }
    return header << QStringLiteral("分组来源");
}

QStringList countColumns(const std::array<qint64, 4> &counts) {
    QStringList columns;
    for (const qint64 count : counts)
        columns << QString::number(count);
    return columns;
}

// What the groups of one file, or of all, add up to.
struct GroupSums {
    // Letter counts of every file with groups, while the fields below take in only files whose
    // groups are large enough to analyse. The letters can therefore add up to more than the
    // people.
    GroupCounts counts;
    qint64 upperPeople = 0;
    qint64 lowerPeople = 0;
    qint64 upperCorrect = 0;
    qint64 lowerCorrect = 0;
    // Divided by discriminations this gives a plain mean over items, each weighing the same
    // whatever its group sizes.
    double discriminationSum = 0;
    int discriminations = 0;
};

// Cells for one file's groups. Sizes are shown whenever there are groups, but shares and
// discrimination only when the figures say the groups are enough; otherwise those three cells stay
// blank.
QStringList groupColumns(const GroupCounts &counts, const std::optional<GroupFigures> &figures,
                         const QString &source) {
    const bool shown = figures && figures->enough;
    // Figures need an answer key, so for a file without one the group size falls back to the sum
    // of its letter counts.
    const qint64 upper = figures ? figures->upperPeople : TotalOf(counts.upper);
    const qint64 lower = figures ? figures->lowerPeople : TotalOf(counts.lower);
    return QStringList{QString::number(upper), QString::number(lower),
                       shown ? ShareFraction(figures->upperCorrect, upper) : QString(),
                       shown ? ShareFraction(figures->lowerCorrect, lower) : QString(),
                       shown ? DecimalFraction(figures->discrimination) : QString()}
           << countColumns(counts.upper) << countColumns(counts.lower) << source;
}

// Shares are pooled, not averaged: 30 correct of 40 and 10 of 20 give 40/60, not the middle of
// 0.75 and 0.5. Discriminations are averaged, so 0.4 and 0.2 give 0.3. Each division is guarded,
// leaving a blank when no file contributed.
QStringList groupTotalColumns(const GroupSums &sums) {
    QStringList columns{
        QString::number(sums.upperPeople), QString::number(sums.lowerPeople),
        sums.upperPeople ? ShareFraction(sums.upperCorrect, sums.upperPeople) : QString(),
        sums.lowerPeople ? ShareFraction(sums.lowerCorrect, sums.lowerPeople) : QString(),
        sums.discriminations ? DecimalFraction(sums.discriminationSum / sums.discriminations)
                             : QString()};
    // The last blank fills the source column, as a sum over files has no single source.
    return columns << countColumns(sums.counts.upper) << countColumns(sums.counts.lower)
                   << QString();
}

// The groups' columns of a test's 合计: its group sizes and pooled shares over its items.
QStringList testGroupColumns(const GroupSums &sums, const TestTotals &test) {
    // Starts from the summed cells and overwrites by index: 0 and 1 become the test's own group
    // sizes, 2 to 4 keep the pooled shares and mean discrimination, and everything from 5 on,
    // letters and source, is blanked. A change to the order in groupHeader has to be followed
    // here.
    QStringList columns = groupTotalColumns(sums);
    columns[0] = QString::number(test.upperSize);
    columns[1] = QString::number(test.lowerSize);
    for (qsizetype n = 5; n < columns.size(); ++n)
        columns[n].clear();
    return columns;
}

} // namespace

QList<QStringList>
SummaryTable(const QList<FileReport> &reports, bool total,
             const std::function<QStringList(const QList<ItemReason> &reasons)> &describe,
             const std::optional<TestTotals> &test) {
    QList<QStringList> rows{
        {QStringLiteral("文件"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
         QStringLiteral("D"), QStringLiteral("总计"), QStringLiteral("A 比例"),
         QStringLiteral("B 比例"), QStringLiteral("C 比例"), QStringLiteral("D 比例"),
         QStringLiteral("平均"), QStringLiteral("正确答案"), QStringLiteral("正确率")}};
    const bool anyUnanswered =
        std::any_of(reports.begin(), reports.end(), [](const FileReport &report) {
            // Tests whether a number is present, not its size: an item with 0 unanswered sheets
            // still brings the column in.
            return report.texts && report.texts->analysis && report.texts->analysis->unanswered;
        });
    if (anyUnanswered)
        rows.first() << QStringLiteral("未作答");
    rows.first() << QStringLiteral("提示");
    // This check and the two after it ask for texts as well, because a report without texts gets
    // no row and should not open a column that no row fills.
    const bool anyVerified =
        std::any_of(reports.begin(), reports.end(),
                    [](const FileReport &report) { return report.texts && report.verified; });
    if (anyVerified)
        rows.first() << QStringLiteral("核对张数") << QStringLiteral("录入失误")
                     << QStringLiteral("错误率");
    const bool anyGroups =
        std::any_of(reports.begin(), reports.end(),
                    [](const FileReport &report) { return report.texts && report.groups; });
    // Depends on the file belonging to a test, not on a correlation being there, so the columns
    // appear even if all their cells turn out blank.
    const bool anyItemRest =
        std::any_of(reports.begin(), reports.end(),
                    [](const FileReport &report) { return report.texts && report.inTest; });
    if (anyGroups)
        rows.first() << groupHeader();
    if (anyItemRest)
        rows.first() << QStringLiteral("题总相关") << QStringLiteral("删除该题后信度");
    // Only the total row can fill this column, so it exists only when that row is asked for and a
    // test is given.
    if (total && test)
        rows.first() << QStringLiteral("信度（KR-20）");
    GroupSums groupSums;
    std::array<qint64, 4> sums{};
    VerifyFigures verifiedSums;
    ItemAnalysis keyed;
    for (const FileReport &report : reports) {
        // An unreadable file gets no row and adds nothing to any sum.
        if (!report.texts)
            continue;
        const std::array<qint64, 4> &counts = report.texts->counts;
        for (size_t n = 0; n < counts.size(); ++n)
            sums[n] += counts[n];
        QStringList row = rowOf(report.path, counts);
        const std::optional<ItemAnalysis> &analysis = report.texts->analysis;
        std::optional<GroupFigures> figures;
        // Discrimination is worked out against the key, so it takes both a key and groups;
        // otherwise figures stays empty and groupColumns blanks what depends on it.
        if (analysis && report.groups)
            figures = AnalyzeGroups(*report.groups, analysis->key);
        if (analysis) {
            // The report's reasons: the item's, its groups' and its correlation's.
            const QList<ItemReason> &reasons = analysis->reasons;
            row << analysis->key << CorrectShareFraction(*analysis);
            if (anyUnanswered)
                row << (analysis->unanswered ? QString::number(*analysis->unanswered) : QString());
            row << describe(reasons).join(QStringLiteral("；"));
            // Only keyed files enter this sum, so the total row's correct share is not diluted by
            // answers that were never marked. Two files with 30 of 40 and 10 of 20 correct give 40
            // of 60.
            keyed.correct += analysis->correct;
            keyed.total += analysis->total;
            // Stays unset until some file has a number, which keeps "none known" apart from a sum
            // of 0.
            if (analysis->unanswered)
                keyed.unanswered = keyed.unanswered.value_or(0) + *analysis->unanswered;
        } else {
            // Blanks for key, correct share and reasons. The unanswered column lies before the
            // reasons in the header, but as all these cells are blank its order here makes no
            // difference.
            row << QString() << QString() << QString();
            if (anyUnanswered)
                row << QString();
        }
        if (anyVerified) {
            row << verifiedColumns(report.verified);
            if (report.verified) {
                verifiedSums.sheets += report.verified->sheets;
                verifiedSums.slips += report.verified->slips;
            }
        }
        if (anyGroups && report.groups) {
            const QString source = report.groupSource == FileReport::GroupSource::Sheets
                                       ? QStringLiteral("答卷")
                                       : QStringLiteral("手工分组");
            row << groupColumns(*report.groups, figures, source);
            // Letters are added for every file with groups, before the check for enough that the
            // sizes and shares have to pass.
            for (size_t n = 0; n < 4; ++n) {
                groupSums.counts.upper[n] += report.groups->upper[n];
                groupSums.counts.lower[n] += report.groups->lower[n];
            }
            if (figures && figures->enough) {
                groupSums.upperPeople += figures->upperPeople;
                groupSums.lowerPeople += figures->lowerPeople;
                groupSums.upperCorrect += figures->upperCorrect;
                groupSums.lowerCorrect += figures->lowerCorrect;
                groupSums.discriminationSum += figures->discrimination;
                ++groupSums.discriminations;
            }
        } else if (anyGroups) {
            // Takes the number of blanks from the header itself, so a column added there is filled
            // here too.
            row << QStringList(int(groupHeader().size()), QString());
        }
        if (anyItemRest)
            row << (report.itemRest ? DecimalFraction(*report.itemRest) : QString())
                << (report.kr20WithoutItem ? DecimalFraction(*report.kr20WithoutItem) : QString());
        if (total && test)
            row << QString();
        rows << row;
    }
    if (total) {
        // Shares and mean are worked out anew from the summed counts, not averaged over the rows.
        // The blank after them is the answer key, which a total does not have.
        rows << (rowOf(QStringLiteral("合计"), sums) << QString() << CorrectShareFraction(keyed));
        // Overwrites the mean of the letters in place with the mean score, to two decimals: 17.456
        // becomes 17.46.
        if (test)
            rows.last()[meanColumn] = QString::number(test->meanScore, 'f', 2);
        if (anyUnanswered)
            rows.last() << (keyed.unanswered ? QString::number(*keyed.unanswered) : QString());
        // The reasons column, blank because reasons belong to single items.
        rows.last() << QString();
        if (anyVerified)
            rows.last() << verifiedColumns(verifiedSums);
        if (anyGroups)
            rows.last() << (test ? testGroupColumns(groupSums, *test)
                                 : groupTotalColumns(groupSums));
        // Item correlations and the reliability without an item do not add up, so both cells stay
        // blank.
        if (anyItemRest)
            rows.last() << QString() << QString();
        if (test)
            rows.last() << (test->kr20 ? DecimalFraction(*test->kr20) : QString());
    }
    return rows;
}
