#include "file_report.h"

#include "answer_key.h"
#include "count_text.h"
#include "mRWINI.h"
#include "profile_format.h"
#include "result_table.h"
#include "tally_read.h"

#include <algorithm>

// The file is read once, by the batch that looks at it, through a store of its own.
FileReport ReportOfFile(const QString &path) {
    TallyStore store(path);
    const StoreScope use(store);
    FileReport report;
    report.path = path;
    {
        mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
        const TallyRead &file = mRWINI::FileAsRead();
        if (file.status == TallyRead::Status::Missing) {
            report.status = StoreStatus::of(StoreStatus::Code::Missing, path);
        } else if (file.status == TallyRead::Status::Read) {
            report.notATally =
                !file.content.trimmed().isEmpty() &&
                (profile::sectionNames(file.content).isEmpty() || file.content.contains('\0'));
            if (const std::optional<QByteArray> key =
                    profile::findValue(file.content, "Key", "Answer");
                key && !key->isEmpty() && !NormalizeKey(QString::fromLatin1(*key)))
                report.badKey = QString::fromLatin1(*key);
            for (const char *letter : {"A", "B", "C", "D"}) {
                const std::optional<QByteArray> stored =
                    profile::findValue(file.content, "Statistics", letter);
                if (stored && !stored->isEmpty() &&
                    ParseCountText(QString::fromLocal8Bit(*stored)).problem !=
                        StoredCount::Problem::None)
                    report.badCounts
                        << QString::fromLatin1(letter) + u'=' + QString::fromLocal8Bit(*stored);
            }
            report.texts = RefreshReport(QString());
            report.verified = VerifyFiguresOf(file.content);
        }
        if (const mRWINI::Batch::Result result = look.finish(); !result.status.ok())
            report.status = result.status;
    }
    return report;
}

namespace {

// The three columns of a second pass: sheets, slips, their share as a decimal fraction.
QStringList verifiedColumns(const std::optional<VerifyFigures> &verified) {
    if (!verified || verified->sheets == 0)
        return {QString(), QString(), QString()};
    return {QString::number(verified->sheets), QString::number(verified->slips),
            ShareFraction(verified->slips, verified->sheets)};
}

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

} // namespace

QList<QStringList>
SummaryTable(const QList<FileReport> &reports, bool total,
             const std::function<QStringList(const QList<ItemReason> &reasons)> &describe) {
    QList<QStringList> rows{{QStringLiteral("文件"), QStringLiteral("A"), QStringLiteral("B"),
                             QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("总计"),
                             QStringLiteral("A 比例"), QStringLiteral("B 比例"),
                             QStringLiteral("C 比例"), QStringLiteral("D 比例"),
                             QStringLiteral("平均"), QStringLiteral("正确答案"),
                             QStringLiteral("正确率"), QStringLiteral("提示")}};
    const bool anyVerified =
        std::any_of(reports.begin(), reports.end(),
                    [](const FileReport &report) { return report.texts && report.verified; });
    if (anyVerified)
        rows.first() << QStringLiteral("核对张数") << QStringLiteral("录入失误")
                     << QStringLiteral("错误率");
    std::array<qint64, 4> sums{};
    VerifyFigures verifiedSums;
    ItemAnalysis keyed;
    for (const FileReport &report : reports) {
        if (!report.texts)
            continue;
        const std::array<qint64, 4> &counts = report.texts->counts;
        for (size_t n = 0; n < counts.size(); ++n)
            sums[n] += counts[n];
        QStringList row = rowOf(report.path, counts);
        if (const std::optional<ItemAnalysis> &analysis = report.texts->analysis) {
            row << analysis->key << CorrectShareFraction(*analysis)
                << describe(analysis->reasons).join(QStringLiteral("；"));
            keyed.correct += analysis->correct;
            keyed.total += analysis->total;
        } else {
            row << QString() << QString() << QString();
        }
        if (anyVerified) {
            row << verifiedColumns(report.verified);
            if (report.verified) {
                verifiedSums.sheets += report.verified->sheets;
                verifiedSums.slips += report.verified->slips;
            }
        }
        rows << row;
    }
    if (total) {
        rows << (rowOf(QStringLiteral("合计"), sums)
                 << QString() << CorrectShareFraction(keyed) << QString());
        if (anyVerified)
            rows.last() << verifiedColumns(verifiedSums);
    }
    return rows;
}
