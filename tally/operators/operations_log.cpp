#include "operators/operations_log.h"

#include "csv_records.h"
#include "file_append.h"
#include "legacy_text.h"
#include "profile_format.h"
#include "result_table.h"

#include <QDir>
#include <QSet>

#include <cerrno>
#include <variant>

namespace {

const QByteArray byteOrderMark = "\xEF\xBB\xBF";
// A log is no tally file: it grows by a row a run, so its limit is a larger one.
constexpr qint64 maxLogSize = 256 * 1024 * 1024;
const QString endedText = QStringLiteral("正常结束");
const QString cutShortText = QStringLiteral("未正常结束");
const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

enum Column {
    Id,
    Mode,
    Operator,
    File,
    Start,
    End,
    Active,
    Paused,
    Sheets,
    Answers,
    Keystrokes,
    Corrections,
    Verified,
    Mismatches,
    EntrySlips,
    VerifierSlips,
    Keyer,
    PerHour,
    PerThousand,
    Status,
};

QString rateText(const std::optional<double> &rate, int decimals) {
    return rate ? QString::number(*rate, 'f', decimals) : QString();
}

// The times a spreadsheet may have saved in place of ours.
QDateTime timeOf(const QString &text) {
    for (const QString &format :
         {timeFormat, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy/M/d H:mm:ss"),
          QStringLiteral("yyyy/M/d H:mm")}) {
        const QDateTime moment = QDateTime::fromString(text, format);
        if (moment.isValid())
            return moment;
    }
    return {};
}

struct LogText {
    QByteArray utf8;
    bool gb18030 = false;
};

struct LogLayout {
    // The column of each of ours in the file; -1 for a derived figure the file lacks.
    QList<qsizetype> columns;
    qsizetype width = 0;
    qsizetype headerEnd = 0;
    bool headerEnded = false;
    QString missing;
};

LogLayout layoutOf(const QByteArray &text) {
    LogLayout layout;
    const std::optional<CsvRecord> header = ReadCsvRecord(text, 0);
    const QStringList ours = OperationsLogColumns();
    layout.columns = QList<qsizetype>(ours.size(), -1);
    if (!header || header->malformed) {
        layout.missing = ours.first();
        return layout;
    }
    layout.width = header->fields.size();
    layout.headerEnd = header->next;
    layout.headerEnded = header->ended;
    for (qsizetype n = 0; n < header->fields.size(); ++n) {
        const qsizetype column = ours.indexOf(QString::fromUtf8(header->fields[n].value).trimmed());
        if (column >= 0 && layout.columns[column] < 0)
            layout.columns[column] = n;
    }
    for (qsizetype column = 0; column < ours.size(); ++column) {
        if (layout.columns[column] < 0 && column != Keyer && column != PerHour &&
            column != PerThousand) {
            layout.missing = ours[column];
            break;
        }
    }
    return layout;
}

// The text of record under column; empty where the file has no such column or field.
QString fieldOf(const CsvRecord &record, const LogLayout &layout, Column column) {
    const qsizetype at = layout.columns[column];
    return at >= 0 && at < record.fields.size()
               ? FromSpreadsheetText(QString::fromUtf8(record.fields[at].value).trimmed())
               : QString();
}

// The run of a record; what is wrong with it otherwise.
std::variant<RunFigures, QString> runOf(const CsvRecord &record, const LogLayout &layout) {
    const auto field = [&](Column column) { return fieldOf(record, layout, column); };
    RunFigures run;
    run.id = field(Id);
    if (run.id.isEmpty())
        return QStringLiteral("编号为空");
    const std::optional<RunMode> mode = RunModeOf(field(Mode));
    if (!mode)
        return QStringLiteral("方式“%1”不是 逐题录入、整卷录入 或 核对").arg(field(Mode));
    run.mode = *mode;
    run.operatorName = field(Operator);
    run.file = field(File);
    run.start = timeOf(field(Start));
    run.end = timeOf(field(End));
    if (!run.start.isValid() || !run.end.isValid())
        return QStringLiteral("开始或结束不是时间");
    const QStringList columns = OperationsLogColumns();
    const QList<std::pair<Column, qint64 *>> counts{
        {Active, &run.activeSeconds},  {Paused, &run.pausedSeconds},
        {Sheets, &run.sheets},         {Answers, &run.answers},
        {Keystrokes, &run.keystrokes}, {Corrections, &run.corrections},
        {Verified, &run.verified},     {Mismatches, &run.mismatches},
        {EntrySlips, &run.entrySlips}, {VerifierSlips, &run.verifierSlips},
    };
    for (const auto &[column, count] : counts) {
        const QString text = field(column);
        bool number = text.isEmpty();
        *count = number ? 0 : text.toLongLong(&number);
        if (!number || *count < 0)
            return QStringLiteral("%1“%2”不是非负整数").arg(columns[column], text);
    }
    if (field(Status) != endedText && field(Status) != cutShortText)
        return QStringLiteral("状态“%1”不是 正常结束 或 未正常结束").arg(field(Status));
    run.endedNormally = field(Status) == endedText;
    run.keyer = field(Keyer);
    return run;
}

struct OpenedLog {
    LogText text;
    LogLayout layout;
};

// content as a log: its text and its columns; what makes it none otherwise.
std::variant<OpenedLog, QString> openedLog(const QByteArray &content) {
    const std::optional<QByteArray> utf8 = CsvTextAsUtf8(content);
    if (!utf8)
        return QStringLiteral("不是 UTF-8 或 GB18030 编码的文本");
    // Text that is neither marked nor UTF-8 as it stands was decoded from GB18030.
    OpenedLog log{{*utf8, !content.startsWith(byteOrderMark) && *utf8 != content}, {}};
    log.layout = layoutOf(log.text.utf8);
    if (!log.layout.missing.isEmpty())
        return QStringLiteral("表头缺少 %1 一列").arg(log.layout.missing);
    return log;
}

// The line of fields in the file's columns.
QByteArray lineOf(const QStringList &fields, const LogLayout &layout, const QByteArray &lineEnd) {
    QList<QByteArray> line(layout.width);
    for (qsizetype column = 0; column < fields.size(); ++column) {
        if (layout.columns[column] >= 0)
            line[layout.columns[column]] = CsvFieldText(AsSpreadsheetText(fields[column]).toUtf8());
    }
    return line.join(',') + lineEnd;
}

} // namespace

QString OperationsLogPath(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral("操作记录.csv"));
}

QStringList OperationsLogColumns() {
    return {
        QStringLiteral("编号"),         QStringLiteral("方式"),
        QStringLiteral("操作员"),       QStringLiteral("文件"),
        QStringLiteral("开始"),         QStringLiteral("结束"),
        QStringLiteral("用时（秒）"),   QStringLiteral("暂停（秒）"),
        QStringLiteral("答卷张数"),     QStringLiteral("答案数"),
        QStringLiteral("按键数"),       QStringLiteral("更正"),
        QStringLiteral("核对答案数"),   QStringLiteral("不一致"),
        QStringLiteral("录入失误"),     QStringLiteral("核对员失误"),
        QStringLiteral("录入员"),       QStringLiteral("每小时答案数"),
        QStringLiteral("每千答案差错"), QStringLiteral("状态"),
    };
}

QStringList RunFields(const RunFigures &figures, bool sum) {
    const bool verifying = figures.mode == RunMode::Verifying;
    // Keying summed with the second passes of its stacks has answers verified and slips.
    const bool checked = verifying || figures.verified > 0;
    const auto count = [](qint64 value, bool shown) {
        return shown ? QString::number(value) : QString();
    };
    return {
        sum ? QString() : figures.id,
        RunModeText(figures.mode),
        figures.operatorName,
        figures.file,
        figures.start.toString(timeFormat),
        figures.end.toString(timeFormat),
        QString::number(figures.activeSeconds),
        QString::number(figures.pausedSeconds),
        count(figures.sheets, figures.mode == RunMode::Sheets),
        QString::number(figures.answers),
        QString::number(figures.keystrokes),
        QString::number(figures.corrections),
        count(figures.verified, checked),
        count(figures.mismatches, verifying),
        count(figures.entrySlips, checked),
        count(figures.verifierSlips, verifying),
        verifying ? figures.keyer : QString(),
        rateText(AnswersPerHour(figures), 0),
        rateText(SlipsPerThousand(figures), 1),
        sum                     ? QString()
        : figures.endedNormally ? endedText
                                : cutShortText,
    };
}

OperationsLogRead ParseOperationsLog(const QByteArray &content) {
    OperationsLogRead read;
    read.status = TallyRead::Status::Read;
    const auto refused = [&read](qsizetype line, const QString &problem) {
        read.badLine = line;
        read.problem = problem;
        return read;
    };
    const std::variant<OpenedLog, QString> opened = openedLog(content);
    if (const QString *problem = std::get_if<QString>(&opened))
        return refused(1, *problem);
    const auto &[text, layout] = std::get<OpenedLog>(opened);
    qsizetype line = 2;
    for (qsizetype at = layout.headerEnd; at < text.utf8.size(); ++line) {
        const CsvRecord record = *ReadCsvRecord(text.utf8, at);
        at = record.next;
        if (record.malformed)
            return refused(line, QStringLiteral("引号不成对，不是表格的一行"));
        if (IsBlankRecord(record))
            continue;
        const std::variant<RunFigures, QString> run = runOf(record, layout);
        if (const QString *problem = std::get_if<QString>(&run)) {
            // A kill cut the last append short: the row never was.
            if (!record.ended)
                break;
            return refused(line, *problem);
        }
        read.runs << std::get<RunFigures>(run);
    }
    return read;
}

OperationsLogRead ReadOperationsLog(const QString &path) {
    return ReadCsvFile(path, maxLogSize, &ParseOperationsLog);
}

QString OperationsLogProblemText(const OperationsLogRead &read, const QString &shownPath) {
    return QStringLiteral("%1 第 %2 行不是操作记录：%3")
        .arg(shownPath)
        .arg(read.badLine)
        .arg(read.problem);
}

LogAppend AppendToOperationsLog(const QString &path, const QList<RunFigures> &runs) {
    // Made, then written; another program's change in between is read again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const TallyRead file = ReadTallyFile(path, maxLogSize);
        if (file.status == TallyRead::Status::Failed)
            return {file.failure, {}};
        if (file.status == TallyRead::Status::Missing) {
            // Made empty first and appended to, so that of two programs making the log at once
            // neither replaces the other's rows.
            const StoreStatus made = CreateEmptyFile(path);
            if (!made.ok() && made.error != EEXIST)
                return {made, {}};
            continue;
        }
        // A log just made, or one a kill left empty: its header goes with the rows.
        if (file.content.isEmpty()) {
            QList<QStringList> rows{OperationsLogColumns()};
            for (const RunFigures &run : runs)
                rows << RunFields(run);
            const StoreStatus appended = AppendFileContent(path, 0, ToCsv(rows, true), file.stamp);
            if (appended.code != StoreStatus::Code::ChangedElsewhere)
                return {appended, {}};
            continue;
        }
        const std::variant<OpenedLog, QString> opened = openedLog(file.content);
        if (const QString *problem = std::get_if<QString>(&opened))
            return {{}, *problem};
        const auto &[text, layout] = std::get<OpenedLog>(opened);
        // What the file holds up to its last whole line, and the ids of its rows: only the
        // last line, when it lacks its end, is read whole.
        QSet<QString> ids;
        qsizetype keptEnd = layout.headerEnd;
        bool lastEnded = layout.headerEnded;
        for (qsizetype at = layout.headerEnd; at < text.utf8.size();) {
            const CsvRecord record = *ReadCsvRecord(text.utf8, at);
            at = record.next;
            // An unended last row stays only when it is whole (a spreadsheet's last line).
            if (!record.ended && !std::holds_alternative<RunFigures>(runOf(record, layout)))
                break;
            ids.insert(fieldOf(record, layout, Id));
            keptEnd = record.next;
            lastEnded = record.ended;
        }
        // A file of one line, without its end, gets the spreadsheet's.
        const QByteArray lineEnd =
            text.utf8.contains('\n') ? profile::firstLineEnding(text.utf8) : "\r\n";
        QByteArray lines = lastEnded ? QByteArray() : lineEnd;
        for (const RunFigures &run : runs) {
            if (!ids.contains(run.id))
                lines += lineOf(RunFields(run), layout, lineEnd);
        }
        if (lines.isEmpty() || lines == lineEnd)
            return {};
        // keptEnd is a place in the UTF-8 text: back in the file's own bytes.
        const QByteArray kept = text.utf8.left(keptEnd);
        const qint64 end = text.gb18030
                               ? EncodeGb18030(QString::fromUtf8(kept)).size()
                               : kept.size() + (file.content.startsWith(byteOrderMark) ? 3 : 0);
        const QByteArray bytes = text.gb18030 ? EncodeGb18030(QString::fromUtf8(lines)) : lines;
        const StoreStatus appended = AppendFileContent(path, end, bytes, file.stamp);
        if (appended.code != StoreStatus::Code::ChangedElsewhere)
            return {appended, {}};
    }
    return {StoreStatus::of(StoreStatus::Code::ChangedElsewhere, path), {}};
}
