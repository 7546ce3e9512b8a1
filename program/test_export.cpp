#include "test_export.h"

#include "csv_records.h"
#include "durable_write.h"
#include "file_replace.h"
#include "result_table.h"
#include "sheet_report.h"
#include "status_text.h"
#include "tally_read.h"
#include "test/answer_sheets.h"
#include "test/answer_sheets_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <variant>

#include <xlsxwriter.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A sheet of the workbook: its name and its rows, as CSV text.
struct Sheet {
    const char *name;
    QByteArray csv;
};

// Whether text is written as a number: a whole or decimal number as the tables write them.
bool isNumber(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// Writes sheet into workbook a record at a time, its header in bold and frozen, numbers as
// numbers but under 学号 and 姓名, which are text (a 学号 keeps its leading zeros); the
// library's error, if any.
lxw_error writeSheet(lxw_workbook *workbook, const Sheet &sheet, lxw_format *header) {
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.name);
    if (!worksheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    worksheet_freeze_panes(worksheet, 1, 0);
    qsizetype at = sheet.csv.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    lxw_row_t row = 0;
    QList<qsizetype> textColumns;
    while (const std::optional<CsvRecord> record = ReadCsvRecord(sheet.csv, at)) {
        for (qsizetype column = 0; column < record->fields.size(); ++column) {
            const QByteArray &value = record->fields[column].value;
            if (row == 0 && (value == QStringLiteral("学号").toUtf8() ||
                             value == QStringLiteral("姓名").toUtf8()))
                textColumns << column;
            if (value.isEmpty())
                continue;
            const QString text = QString::fromUtf8(value);
            const lxw_error written =
                row > 0 && isNumber(text) && !textColumns.contains(column)
                    ? worksheet_write_number(worksheet, row, lxw_col_t(column), text.toDouble(),
                                             nullptr)
                    : worksheet_write_string(worksheet, row, lxw_col_t(column), value.constData(),
                                             row == 0 ? header : nullptr);
            if (written != LXW_NO_ERROR)
                return written;
        }
        at = record->next;
        ++row;
    }
    return LXW_NO_ERROR;
}

// Flushes the file at path to the disk.
bool flushFile(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// The tables of the test in folder, or why it cannot be read.
std::variant<QList<Sheet>, QString> tablesOf(const QString &folder) {
    const TallyRead read = ReadTallyFile(AnswerSheetsPath(folder), MaxAnswerSheetsSize);
    const QString sheetsName = QDir::toNativeSeparators(AnswerSheetsPath(folder));
    if (read.status == TallyRead::Status::Missing)
        return QStringLiteral("文件夹 %1 里没有 答卷.csv").arg(QDir::toNativeSeparators(folder));
    if (read.status == TallyRead::Status::Failed)
        return QStringLiteral("无法读取 %1：%2").arg(sheetsName, DescribeStatus(read.failure));
    // Read through once, keeping no row: the 答卷 sheet is the longest.
    qint64 rows = 1;
    const ParsedAnswerSheets parsed = ParseAnswerSheets(
        read.content, [&rows](const AnswerSheets &, const SheetRow &) { ++rows; });
    if (!parsed.sheets)
        return QStringLiteral("%1 的第 %2 行不是答卷的一行").arg(sheetsName).arg(parsed.badLine);
    if (rows > MaxWorkbookRows)
        return QStringLiteral("答卷.csv 有 %1 行，超过电子表格一个工作表的上限 %2 行，未写入工作簿")
            .arg(rows)
            .arg(MaxWorkbookRows);
    const TestScoreTables scores = ScoreTablesOfTest(folder);
    if (scores.scores.status != 0)
        return QString::fromUtf8(scores.scores.err).trimmed();
    return QList<Sheet>{
        {"题目分析", ToCsv(TestItemsTable(folder, parsed.sheets->items), false)},
        {"成绩", scores.scores.out},
        {"分数分布", scores.distribution},
        {"答卷", read.content.first(parsed.sheets->wholeSize)},
    };
}

} // namespace

std::optional<QString> WriteTestWorkbook(const QString &folder, const QString &path) {
    const std::variant<QList<Sheet>, QString> tables = tablesOf(folder);
    if (const QString *why = std::get_if<QString>(&tables))
        return *why;
    const QList<Sheet> &sheets = std::get<QList<Sheet>>(tables);
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray temporary = target + ".zelvora-tmp";
    // The temporary file is made here first, so that a folder that cannot take it is said as
    // the system says it, before the library tries.
    const int made = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (made < 0)
        return QStringLiteral("无法新建工作簿 %1：%2")
            .arg(shown, DescribeStatus(StoreStatus::fromErrno(errno)));
    ::close(made);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(temporary.constData(), &options);
    if (!workbook)
        return QStringLiteral("无法新建工作簿 %1").arg(shown);
    lxw_format *header = workbook_add_format(workbook);
    format_set_bold(header);
    lxw_error error = LXW_NO_ERROR;
    for (const Sheet &sheet : sheets) {
        if (error == LXW_NO_ERROR)
            error = writeSheet(workbook, sheet, header);
    }
    // Closing writes the file: it is always called, also after an error, to free the workbook.
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        error = closed;
    const auto failed = [&](const QString &why) {
        ::unlink(temporary.constData());
        return QStringLiteral("无法写入 %1：%2").arg(shown, why);
    };
    if (error != LXW_NO_ERROR)
        return failed(QStringLiteral("写入工作簿时出错（libxlsxwriter 错误 %1）").arg(int(error)));
    if (!flushFile(temporary) || ::rename(temporary.constData(), target.constData()) != 0)
        return failed(DescribeStatus(StoreStatus::fromErrno(errno)));
    SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return std::nullopt;
}

std::optional<QString> WriteTestCsvFiles(const QString &folder, const QString &path) {
    const std::variant<QList<Sheet>, QString> tables = tablesOf(folder);
    if (const QString *why = std::get_if<QString>(&tables))
        return *why;
    const QList<Sheet> &sheets = std::get<QList<Sheet>>(tables);
    const QFileInfo chosen(path);
    const QString stem = chosen.absolutePath() + u'/' + chosen.completeBaseName();
    for (qsizetype n = 0; n < 3; ++n) {
        const QString file =
            n == 0 ? chosen.absoluteFilePath()
                   : stem + u'-' + QString::fromUtf8(sheets[n].name) + QStringLiteral(".csv");
        const ReplaceResult written = ReplaceFileContent(file, "\xEF\xBB\xBF" + sheets[n].csv);
        if (!written.replaced())
            return QStringLiteral("无法写入 %1：%2")
                .arg(QDir::toNativeSeparators(file), DescribeStatus(written.status));
    }
    return std::nullopt;
}
