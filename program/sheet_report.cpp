#include "sheet_report.h"

#include "answer_sheets.h"
#include "file_report.h"
#include "result_table.h"
#include "sheet_scores.h"
#include "sheets_counted.h"
#include "status_text.h"
#include "tally_read.h"
#include "whole_sheets.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// The rows of folder's 答卷.csv; nothing, with why, when it cannot be read.
std::optional<AnswerSheets> sheetsOf(const QString &folder, QString *why) {
    const QString path = AnswerSheetsPath(folder);
    const TallyRead read = ReadTallyFile(path);
    if (read.status != TallyRead::Status::Read) {
        *why =
            read.status == TallyRead::Status::Missing
                ? QStringLiteral("文件夹 %1 里没有 答卷.csv").arg(QDir::toNativeSeparators(folder))
                : QStringLiteral("无法读取 %1：%2")
                      .arg(QDir::toNativeSeparators(path), DescribeStatus(read.failure));
        return std::nullopt;
    }
    const ParsedAnswerSheets parsed = ParseAnswerSheets(read.content);
    if (!parsed.sheets)
        *why = QStringLiteral("%1 的第 %2 行不是答卷的一行")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(parsed.badLine);
    return parsed.sheets;
}

// The key of each item file of the test, empty for one without a key (or no file).
QStringList keysOf(const QString &folder, int items) {
    QStringList keys;
    for (int item = 0; item < items; ++item) {
        const FileReport report = ReportOfFile(WholeSheets::ItemPath(folder, item));
        keys << (report.texts && report.texts->analysis ? report.texts->analysis->key : QString());
    }
    return keys;
}

qsizetype keyedItems(const QStringList &keys) {
    return std::count_if(keys.cbegin(), keys.cend(),
                         [](const QString &key) { return !key.isEmpty(); });
}

} // namespace

CommandOutput ScoresOfTest(const QString &folder) {
    CommandOutput output;
    QString why;
    const std::optional<AnswerSheets> sheets = sheetsOf(folder, &why);
    if (!sheets) {
        output.err = (why + u'\n').toUtf8();
        output.status = 1;
        return output;
    }
    const QStringList keys = keysOf(folder, sheets->items);
    output.out = ToCsv(ScoreTable(sheets->rows, keys), false);
    output.err = QStringLiteral("%1 道题中 %2 道有正确答案，得分按这些题计\n")
                     .arg(sheets->items)
                     .arg(keyedItems(keys))
                     .toUtf8();
    return output;
}

QByteArray TestLines(const QStringList &files) {
    QStringList folders;
    for (const QString &file : files) {
        const TallyRead read = ReadTallyFile(file);
        const QString folder = QFileInfo(file).absolutePath();
        if (read.status == TallyRead::Status::Read && ReadSheetsCounted(read.content) &&
            !folders.contains(folder) && QFileInfo::exists(AnswerSheetsPath(folder)))
            folders << folder;
    }
    QByteArray lines;
    for (const QString &folder : folders) {
        QString why;
        const std::optional<AnswerSheets> sheets = sheetsOf(folder, &why);
        const QString name = QDir::toNativeSeparators(AnswerSheetsPath(folder));
        if (!sheets) {
            lines += QStringLiteral("整卷 %1：%2\n").arg(name, why).toUtf8();
            continue;
        }
        const QStringList keys = keysOf(folder, sheets->items);
        const ScoreFigures figures = ScoreFiguresOf(sheets->rows, keys);
        lines += (keyedItems(keys) == 0
                      ? QStringLiteral("整卷 %1：%2 张答卷（各题都没有正确答案，不计得分）\n")
                            .arg(name)
                            .arg(figures.sheets)
                      : QStringLiteral(
                            "整卷 %1：%2 张答卷，平均得分 %3，标准差 %4（%5 道题有正确答案）\n")
                            .arg(name)
                            .arg(figures.sheets)
                            .arg(figures.mean, 0, 'f', 2)
                            .arg(figures.deviation, 0, 'f', 2)
                            .arg(keyedItems(keys)))
                     .toUtf8();
    }
    return lines;
}
