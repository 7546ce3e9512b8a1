#include "command_line.h"

#include "file_report.h"
#include "result_table.h"
#include "status_text.h"
#include "version.h"

#include <QCommandLineParser>

namespace {

// A report as the window shows it, its lines ending in the platform's newline.
QByteArray printedReport(const ReportTexts &texts) {
    return (QString(texts.report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n' +
            texts.lastInput + u'\n')
        .toUtf8();
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("统计选择题的答案。"));
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // A help option of its own: the standard one adds --help-all, which lists Qt's window
    // system options, and the program reads its options before any window system starts.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("显示本帮助。"));
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("打印各统计文件的统计结果，不写入任何文件。"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("与 --report 一起：把各文件汇总为一个 CSV 表格。"));
    parser.addOption(report);
    parser.addOption(csv);
    parser.addPositionalArgument(
        QStringLiteral("统计文件"),
        QStringLiteral("要统计的计数文件，相对于当前文件夹；缺省为程序旁的 Sum.ini。"
                       "与 --report 一起可以给出多个。"),
        QStringLiteral("[统计文件]"));

    CommandLine line;
    line.help = parser.helpText();
    const auto misuse = [&line](const QString &error) {
        line.action = CommandLine::Action::Misuse;
        line.error = error;
        return line;
    };
    if (!parser.parse(arguments))
        return misuse(parser.errorText());
    line.files = parser.positionalArguments();
    line.csv = parser.isSet(csv);
    if (parser.isSet(helpOption))
        line.action = CommandLine::Action::Help;
    else if (parser.isSet(versionOption))
        line.action = CommandLine::Action::Version;
    else if (parser.isSet(report))
        line.action = CommandLine::Action::Report;
    if (line.files.contains(QString()))
        return misuse(QStringLiteral("统计文件的名称不能为空。"));
    if (line.action == CommandLine::Action::Report && line.files.isEmpty())
        return misuse(QStringLiteral("--report 需要至少一个统计文件。"));
    if (line.csv && line.action != CommandLine::Action::Report)
        return misuse(QStringLiteral("--csv 只能与 --report 一起使用。"));
    if (line.action == CommandLine::Action::Window && line.files.size() > 1)
        return misuse(QStringLiteral("只能打开一个统计文件；要汇总多个文件，请用 --report。"));
    return line;
}

CommandOutput RunWithoutWindow(const CommandLine &line) {
    CommandOutput output;
    switch (line.action) {
    case CommandLine::Action::Help:
        output.out = line.help.toUtf8();
        return output;
    case CommandLine::Action::Version:
        output.out = QByteArray("Zelvora ") + ZelvoraVersionText + '\n';
        return output;
    case CommandLine::Action::Misuse:
        output.err = (line.error + u'\n' + u'\n' + line.help).toUtf8();
        output.status = 2;
        return output;
    case CommandLine::Action::Window:
    case CommandLine::Action::Report:
        break;
    }
    QList<FileReport> reports;
    for (const QString &file : line.files) {
        reports << ReportOfFile(file);
        if (!reports.last().texts) {
            output.err += QStringLiteral("无法读取统计文件 %1：%2\n")
                              .arg(file, DescribeStatus(reports.last().status))
                              .toUtf8();
            output.status = 1;
        }
    }
    if (line.csv) {
        output.out = ToCsv(SummaryTable(reports), false);
        return output;
    }
    for (const FileReport &report : reports) {
        if (!report.texts)
            continue;
        if (line.files.size() > 1)
            output.out +=
                (output.out.isEmpty() ? "" : "\n") + ("==> " + report.path + " <==\n").toUtf8();
        output.out += printedReport(*report.texts);
    }
    return output;
}
