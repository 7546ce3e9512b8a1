#include "file_report.h"

#include "mRWINI.h"
#include "result_table.h"
#include "tally_read.h"

FileReport ReportOfFile(const QString &path) {
    const TallyRead read = ReadTallyFile(path);
    if (read.status == TallyRead::Status::Missing)
        return {path, std::nullopt, StoreStatus::of(StoreStatus::Code::Missing, path)};
    if (read.status == TallyRead::Status::Failed)
        return {path, std::nullopt, read.failure};
    const QString previous = mRWINI::TallyFile();
    mRWINI::SetTallyFile(path);
    FileReport report{path, std::nullopt, StoreStatus()};
    {
        mRWINI::Batch look(mRWINI::Batch::Closing::Discard);
        if (mRWINI::ReadIniFile())
            report.texts = RefreshReport(QString());
        report.status = look.finish().status;
    }
    mRWINI::SetTallyFile(previous);
    return report;
}

QList<QStringList> SummaryTable(const QList<FileReport> &reports) {
    QList<QStringList> rows{{QStringLiteral("文件"), QStringLiteral("A"), QStringLiteral("B"),
                             QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("总计"),
                             QStringLiteral("A 比例"), QStringLiteral("B 比例"),
                             QStringLiteral("C 比例"), QStringLiteral("D 比例"),
                             QStringLiteral("平均")}};
    for (const FileReport &report : reports) {
        if (!report.texts)
            continue;
        const std::array<qint64, 4> &counts = report.texts->counts;
        const qint64 total = TotalOf(counts);
        QStringList row{report.path};
        for (const qint64 count : counts)
            row << QString::number(count);
        row << QString::number(total);
        for (const qint64 count : counts)
            row << (total ? ShareFraction(count, total) : QString());
        row << FormatMean(total);
        rows << row;
    }
    return rows;
}
