/*
 * Turns the program's arguments into a CommandLine and carries out what needs no window.
 * ParseCommandLine declares the options, builds the help, parses, then checks the combinations;
 * the first one refused returns at once as Misuse with its error and the help. RunWithoutWindow
 * takes that result and leans on those checks, for instance when it takes the first file without
 * looking whether there is one. It prints nothing itself: the text for standard output, the text
 * for standard error and the status go back in a CommandOutput. A report of files is read file by
 * file, sorted, completed with the figures of the test's sheets, and then written as one CSV table
 * or as texts one after another.
 */
#include "command_line.h"

#include "answer_key.h"
#include "file_report.h"
#include "groups/groups_from_sheets.h"
#include "help_text.h"
#include "key_list.h"
#include "natural_order.h"
#include "new_tally.h"
#include "operators_report.h"
#include "resolved_path.h"
#include "result_table.h"
#include "set_group.h"
#include "set_keys.h"
#include "shared_commands.h"
#include "sheet_report.h"
#include "status_text.h"
#include "test/answer_sheets.h"
#include "test_export.h"
#include "version.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>

namespace {

// A report as the window shows it, its lines ending in the platform's newline.
QByteArray printedReport(const ReportTexts &texts) {
    // Joins the report and the last input, with a newline after each. The \r\n pairs become \n
    // first, so the result holds one kind of line end before it is encoded as UTF-8.
    return (QString(texts.report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\n' +
            texts.lastInput + u'\n')
        .toUtf8();
}

// The help's texts mark (U+200B) where a run of Chinese may break between words (see
// BreakLine).
const QString filesHelp =
    QStringLiteral("要统计的\u200b统计文件，相对于\u200b当前文件夹；缺省为\u200b程序旁的 "
                   "Sum.ini。与 --report 一起\u200b可以给出\u200b多个。");

// How the help names option: "-h, --help", "--key <答案>".
QString namesOf(const QCommandLineOption &option) {
    // Qt keeps option names without dashes, so they are put back here: one for a single letter,
    // two for a longer name.
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = names.join(QStringLiteral(", "));
    // A switch has an empty value name and gets no angle brackets.
    if (!option.valueName().isEmpty())
        text += QStringLiteral(" <%1>").arg(option.valueName());
    return text;
}

// Qt's help with its option and argument lines laid out again by display width: Qt counts a
// Chinese character as one column, so its columns would not line up.
QString alignedHelp(const QString &qtHelp, const QList<QCommandLineOption> &options,
                    const QList<HelpEntry> &arguments, int width) {
    // The entries come from the list passed in, not from Qt's text, so an option missing from
    // options is missing from the help even if the parser knows it.
    QList<HelpEntry> optionEntries;
    for (const QCommandLineOption &option : options)
        optionEntries << HelpEntry{namesOf(option), option.description()};
    QString help;
    int block = 0;
    bool inBlock = false;
    // Lines that start with two spaces are Qt's entries. The first line of such a run is replaced
    // by a whole block of our own and the rest of the run is dropped; other lines (usage,
    // description, headings) are copied as they are.
    for (const QString &line : qtHelp.split(u'\n')) {
        if (line.startsWith(QStringLiteral("  "))) {
            // The first run stands for the options and a later one for the arguments, which relies
            // on Qt listing the options first. Another indented run in Qt's text, such as an
            // indented line in the description, would shift the blocks.
            if (!inBlock)
                help += HelpColumns(block++ == 0 ? optionEntries : arguments, width);
            inBlock = true;
            continue;
        }
        inBlock = false;
        help += line + u'\n';
    }
    // The loop ends the last piece of the split with a newline too: "a\nb" becomes "a\nb\n", and
    // the chop makes it "a\nb" again.
    help.chop(1);
    return help;
}

} // namespace

// Fills line step by step and returns it, or a copy marked Misuse at the first rule broken. The
// order of the steps matters: the help is made before parsing so that a misuse can show it, the
// action is chosen before the checks that depend on it, and a check may count on the ones above
// it.
CommandLine ParseCommandLine(const QStringList &arguments, int helpWidth) {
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
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("打印\u200b各统计文件的\u200b统计结果，不写入\u200b任何文件。"));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("与 --report 一起：把\u200b各文件\u200b汇总为\u200b一个 CSV 表格。"));
    const QCommandLineOption total(
        QStringLiteral("total"),
        QStringLiteral("与 --report --csv 一起：最后\u200b加一行\u200b合计。"));
    // The last argument, the value name, makes the parser expect a value after the option and also
    // appears in the help. Options declared without one are plain switches.
    const QCommandLineOption key(
        QStringLiteral("key"),
        QStringLiteral("设置\u200b统计文件的\u200b正确答案（A–D、a–d 或 1–4，可多个，"
                       "如 AC；- 表示删除）。"),
        QStringLiteral("答案"));
    const QCommandLineOption keys(
        QStringLiteral("keys"),
        QStringLiteral(
            "设置\u200b多个\u200b统计文件的\u200b正确答案，每个文件\u200b一个字母（如 BADC），"
            "或用\u200b逗号分隔（如 "
            "B,AC,-,D）；按\u200b文件名的\u200b自然顺序（第2题在\u200b第10题之前）"
            "对应\u200b各文件。"),
        QStringLiteral("答案"));
    const QCommandLineOption share(
        QStringLiteral("share"),
        QStringLiteral("把\u200b统计文件\u200b加入\u200b服务器上的\u200b共享统计（服务/"
                       "名称，服务见 ~/.pg_service.conf），"
                       "几台电脑\u200b一起统计\u200b同一道题。"),
        QStringLiteral("服务/名称"));
    const QCommandLineOption unshare(QStringLiteral("unshare"),
                                     QStringLiteral("让\u200b统计文件\u200b退出\u200b共享统计。"));
    const QCommandLineOption shared(
        QStringLiteral("shared"),
        QStringLiteral("与 --report --csv "
                       "一起：汇总\u200b服务器上的\u200b共享统计（可再给出\u200b名称的开头）。"),
        QStringLiteral("服务"));
    // Read before the arguments are (see AsksForQtMessages); no short form: -v is --version.
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral(
            "把 Qt "
            "和数据库驱动的\u200b英文消息\u200b也写到\u200b标准错误（排查\u200b问题时用）。"));
    const QCommandLineOption givenOrder(
        QStringLiteral("in-given-order"),
        QStringLiteral("与 --keys 或 --report "
                       "一起：按给出文件的\u200b顺序，不按\u200b文件名\u200b排序。"));
    // The range 1–200 is written out in this text, while the check further down uses
    // MaxSheetItems; change the two together.
    const QCommandLineOption sheets(
        QStringLiteral("sheets"),
        QStringLiteral("整卷录入：一张\u200b一张地\u200b录入\u200b整张答卷，共 N 道题（1–200），"
                       "记入\u200b文件夹里的 第1题.ini…第N题.ini，"
                       "答卷\u200b记在 答卷.csv；文件夹\u200b代替\u200b统计文件\u200b给出，"
                       "缺省为\u200b当前文件夹。"),
        QStringLiteral("N"));
    const QCommandLineOption scores(
        QStringLiteral("scores"),
        QStringLiteral("与 --report --csv 一起：列出\u200b文件夹里 答卷.csv "
                       "的\u200b每张答卷和\u200b得分（答对的\u200b题数）、"
                       "错误和\u200b未作答的\u200b题数、得分率和\u200b名次。"));
    const QCommandLineOption distribution(
        QStringLiteral("distribution"),
        QStringLiteral("与 --report --csv 一起：文件夹里\u200b试卷得分的\u200b分布："
                       "每个\u200b分数的\u200b人数、累计\u200b人数和\u200b百分等级。"));
    const QCommandLineOption operatorsOption(
        QStringLiteral("operators"),
        QStringLiteral(
            "与 --report --csv 一起：列出\u200b各文件夹里 操作记录.csv "
            "的\u200b每次录入和核对（给出\u200b统计文件时\u200b读它所在的\u200b文件夹）；"
            "加 --total 时\u200b每个\u200b操作员\u200b再加一行\u200b合计。"));
    const QCommandLineOption workbook(
        QStringLiteral("xlsx"),
        QStringLiteral("与 --report 一起：把\u200b文件夹里的\u200b整张\u200b试卷写成 Excel "
                       "工作簿（题目分析、成绩、分数分布、答卷\u200b四个\u200b工作表）。"),
        QStringLiteral("工作簿"));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"),
        QStringLiteral(
            "与 --report 一起：把\u200b文件夹里的\u200b试卷（或\u200b给出的\u200b统计文件）"
            "的\u200b报告写成 PDF：概要、分数分布、题目分析、干扰项和\u200b名单。"),
        QStringLiteral("文件"));
    const QCommandLineOption groupOption(
        QStringLiteral("group"),
        QStringLiteral("设置\u200b统计文件的\u200b当前分组：高分组、低分组，"
                       "- 表示\u200b不分组（已记的\u200b分组计数\u200b保留）。"),
        QStringLiteral("分组"));
    const QCommandLineOption groupSize(
        QStringLiteral("group-size"),
        QStringLiteral("与 --group 高分组|低分组 一起：这一组的\u200b答卷张数。"),
        QStringLiteral("张数"));
    // One list for the parser and the help, so that no option goes unlisted.
    const QList<QCommandLineOption> options{
        report,   csv,     total,       key,       keys,         givenOrder,
        share,    unshare, shared,      scores,    distribution, operatorsOption,
        workbook, pdf,     groupOption, groupSize, sheets,       verbose};
    for (const QCommandLineOption &option : options)
        parser.addOption(option);
    // This only describes the argument for the help. The parser accepts any number of files, so
    // how many are allowed is checked below for each action.
    parser.addPositionalArgument(QStringLiteral("统计文件"), filesHelp,
                                 QStringLiteral("[统计文件]"));

    CommandLine line;
    // The help and version options were added to the parser separately, so they are put in front
    // of the list here to be shown as well.
    line.help = alignedHelp(parser.helpText(), QList{helpOption, versionOption} + options,
                            {{QStringLiteral("[统计文件]"), filesHelp}}, helpWidth);
    // Changes line itself and returns a copy, so what was read so far, the help included, goes
    // back with the error. The caller has to return the result at once, or the later checks would
    // work on a line already marked Misuse.
    const auto misuse = [&line](const QString &error) {
        line.action = CommandLine::Action::Misuse;
        line.error = error;
        return line;
    };
    // parse, unlike process, reports an error by returning false and neither prints nor ends the
    // program, so the caller decides where the text goes. It takes the first argument for the
    // program's name and skips it.
    if (!parser.parse(arguments))
        return misuse(parser.errorText());
    line.files = parser.positionalArguments();
    line.csv = parser.isSet(csv);
    // The first match wins: --help together with --report shows the help. With none of these
    // options the action keeps its initial value, which the checks below expect to be Window.
    if (parser.isSet(helpOption))
        line.action = CommandLine::Action::Help;
    else if (parser.isSet(versionOption))
        line.action = CommandLine::Action::Version;
    else if (parser.isSet(report))
        line.action = CommandLine::Action::Report;
    else if (parser.isSet(key) || parser.isSet(keys))
        line.action = CommandLine::Action::SetKeys;
    else if (parser.isSet(share))
        line.action = CommandLine::Action::Share;
    else if (parser.isSet(unshare))
        line.action = CommandLine::Action::Unshare;
    // Entered for --group-size alone too, so that a size without a group is refused instead of
    // being ignored.
    if (parser.isSet(groupOption) || parser.isSet(groupSize)) {
        const QString name = parser.value(groupOption);
        if (!parser.isSet(groupOption))
            return misuse(
                QStringLiteral("--group-size 只能与 --group 高分组 或 低分组 一起使用。"));
        // An action other than Window means that one of the options above has claimed the run.
        // --sheets, --scores and --distribution do not set an action, so they are asked for by
        // name.
        if (line.action != CommandLine::Action::Window || parser.isSet(sheets) ||
            parser.isSet(scores) || parser.isSet(distribution))
            return misuse(QStringLiteral("--group 不能与 --key、--keys、--share、--unshare、"
                                         "--report、--sheets、--scores 或 --distribution "
                                         "一起使用。"));
        // An unknown name becomes None here just as "-" does; the next check tells the two apart
        // by the text.
        line.group = name == QStringLiteral("高分组")   ? AnswerGroup::Upper
                     : name == QStringLiteral("低分组") ? AnswerGroup::Lower
                                                        : AnswerGroup::None;
        if (line.group == AnswerGroup::None && name != QStringLiteral("-"))
            return misuse(
                QStringLiteral("“%1”不是分组：请用 高分组、低分组，或 - 表示不分组。").arg(name));
        if (parser.isSet(groupSize)) {
            bool number = false;
            line.groupSize = parser.value(groupSize).toLongLong(&number);
            if (line.group == AnswerGroup::None)
                return misuse(
                    QStringLiteral("--group-size 只能与 --group 高分组 或 低分组 一起使用。"));
            // Comparing with the number written back refuses other spellings of it: "030" reads as
            // 30, but 30 is written "30", so it is a misuse. The size is looked at only once the
            // conversion has succeeded.
            if (!number || *line.groupSize < 1 ||
                parser.value(groupSize) != QString::number(*line.groupSize))
                return misuse(QStringLiteral("--group-size 须是正整数，而不是“%1”。")
                                  .arg(parser.value(groupSize)));
        }
        if (line.files.isEmpty())
            return misuse(QStringLiteral("--group 需要至少一个统计文件。"));
        // Set last, because the check above needs the action still to be Window. From here on the
        // rule of one file for a window no longer applies, so one group can be set for several
        // files.
        line.action = CommandLine::Action::SetGroup;
    }
    line.total = parser.isSet(total);
    line.scores = parser.isSet(scores);
    line.distribution = parser.isSet(distribution);
    line.operators = parser.isSet(operatorsOption);
    // An option that was not given has an empty value, the same as one given as "". Where the
    // difference matters, the checks below ask isSet.
    line.workbook = parser.value(workbook);
    line.pdf = parser.value(pdf);
    line.sharedName = parser.value(share);
    line.sharedService = parser.value(shared);
    // The choice of action above would quietly prefer --share, so giving both has to be caught by
    // asking the parser.
    if (parser.isSet(share) && parser.isSet(unshare))
        return misuse(QStringLiteral("--share 和 --unshare 只能用其中一个。"));
    // RunWithoutWindow takes the first file for both actions without a check of its own.
    if ((line.action == CommandLine::Action::Share ||
         line.action == CommandLine::Action::Unshare) &&
        line.files.size() != 1)
        return misuse(QStringLiteral("--share 和 --unshare 需要一个统计文件。"));
    // With --shared the positional argument is not a file but the start of a name, and it may be
    // left out.
    if (parser.isSet(shared)) {
        if (line.action != CommandLine::Action::Report || !line.csv)
            return misuse(QStringLiteral("--shared 只能与 --report --csv 一起使用。"));
        if (line.files.size() > 1)
            return misuse(QStringLiteral("--shared 之后只能给出一个名称开头。"));
    }
    if (line.action == CommandLine::Action::SetKeys) {
        if (parser.isSet(key) && parser.isSet(keys))
            return misuse(QStringLiteral("--key 和 --keys 只能用其中一个。"));
        const QString given = parser.isSet(key) ? parser.value(key) : parser.value(keys);
        const auto notAKey = [&misuse](const QString &text) {
            return misuse(QStringLiteral("“%1”不是正确答案：请用 A–D、a–d 或 1–4，"
                                         "- 表示删除。")
                              .arg(text));
        };
        // --key gives one file's key, whatever its letters, unless it has commas; --keys a key
        // per file.
        if (parser.isSet(key) && !given.contains(u',')) {
            // An empty string is the key that deletes, and no value at all means that NormalizeKey
            // refused the text; the two must not be mixed up.
            const std::optional<QString> single = given == QStringLiteral("-")
                                                      ? std::optional<QString>(QString())
                                                      : NormalizeKey(given);
            if (!single)
                return notAKey(given);
            line.keys << *single;
        } else {
            // ReadKeyList returns either the list of keys or the text it could not read as a key,
            // which is then quoted in the error.
            const std::variant<QStringList, QString> read = ReadKeyList(given);
            if (const QString *bad = std::get_if<QString>(&read))
                return notAKey(*bad);
            line.keys = std::get<QStringList>(read);
        }
        // Comes before the general count so that one key for several files gets advice to use
        // --keys. A --key value with commas may hold several keys and goes on to the count.
        if (parser.isSet(key) && line.keys.size() == 1 && line.files.size() != 1)
            return misuse(QStringLiteral("--key 只用于一个统计文件；多个文件请用 --keys。"));
        // Keys and files are matched by position, so the counts must agree: BADC needs four files.
        if (line.keys.size() != line.files.size())
            return misuse(QStringLiteral("给出了 %1 个正确答案，却有 %2 个统计文件。")
                              .arg(line.keys.size())
                              .arg(line.files.size()));
        // Each key goes to one file: a file named twice would take two.
        QStringList seen;
        for (const QString &file : line.files) {
            // Compared by resolved path, not by the text given, so that two spellings of one path
            // count as the same file.
            const QString resolved = ResolvedPath(QFileInfo(file).absoluteFilePath());
            if (seen.contains(resolved))
                return misuse(
                    QStringLiteral("%1 重复给出：每个统计文件只能有一个正确答案。").arg(file));
            seen << resolved;
        }
        // Items are numbered in the natural order of their names, whatever order the shell
        // gives them in (第1题 第10题 第2题).
        if (!parser.isSet(givenOrder))
            std::stable_sort(
                line.files.begin(), line.files.end(), [](const QString &a, const QString &b) {
                    // Compares file names without their folders; the stable sort keeps files of
                    // the same name in the order given. With --keys BADC and 第1题, 第10题, 第2题, 第3题
                    // the files become 第1题, 第2题, 第3题, 第10题, so 第10题 gets C, not A.
                    return NaturalLess(QFileInfo(a).fileName(), QFileInfo(b).fileName());
                });
    } else if (line.action == CommandLine::Action::Report && !parser.isSet(shared)) {
        // For a report the order is only noted here, as RunWithoutWindow sorts the reports after
        // reading them. For keys the files were sorted, or left alone, just above.
        line.inGivenOrder = parser.isSet(givenOrder);
    } else if (parser.isSet(givenOrder)) {
        // Reached by --shared as well, since that report lists no files that could be put in
        // order.
        return misuse(QStringLiteral("--in-given-order 只能与 --keys 或 --report 一起使用。"));
    }
    // Catches an argument given as "", which the parser passes on as a file name; a null and an
    // empty QString compare equal.
    if (line.files.contains(QString()))
        return misuse(QStringLiteral("统计文件的名称不能为空。"));
    // Each refusal names what is missing: a test's folder for --scores, files otherwise.
    const QString testOption =
        line.scores ? QStringLiteral("--scores") : QStringLiteral("--distribution");
    // The first condition that holds picks the message, so the more special request is named
    // before plain --report. With --shared the list may be empty, because it needs no files.
    if (line.action == CommandLine::Action::Report && line.files.isEmpty() && !parser.isSet(shared))
        return misuse(!line.workbook.isEmpty() ? QStringLiteral("--xlsx 需要试卷的文件夹。")
                      : line.operators && line.csv
                          ? QStringLiteral("--operators 需要文件夹或统计文件。")
                      : !line.pdf.isEmpty() ? QStringLiteral("--pdf 需要试卷的文件夹或统计文件。")
                      : (line.scores || line.distribution) && line.csv
                          ? QStringLiteral("%1 需要试卷的文件夹。").arg(testOption)
                          : QStringLiteral("--report 需要至少一个统计文件。"));
    if (line.csv && line.action != CommandLine::Action::Report)
        return misuse(QStringLiteral("--csv 只能与 --report 一起使用。"));
    // --csv has just been tied to --report, so asking for --csv here ties --total to --report too.
    if (line.total && !line.csv)
        return misuse(QStringLiteral("--total 只能与 --report --csv 一起使用。"));
    // Asks isSet, so that --xlsx "" is refused rather than taken for no workbook. After this block
    // a workbook name that is not empty means that --xlsx was given, which is what
    // RunWithoutWindow tests.
    if (parser.isSet(workbook)) {
        if (line.workbook.isEmpty())
            return misuse(QStringLiteral("--xlsx 需要工作簿的文件名。"));
        if (line.action != CommandLine::Action::Report || line.csv || line.total || line.scores ||
            line.distribution || parser.isSet(shared))
            return misuse(
                QStringLiteral("--xlsx 只能与 --report 一起使用，不能与 --csv、"
                               "--total、--scores、--distribution 或 --shared 一起使用。"));
        // An empty list was refused above, so this is about more than one folder.
        if (line.files.size() != 1)
            return misuse(QStringLiteral("--xlsx 需要一个试卷的文件夹。"));
    }
    // The same rules as for --xlsx, but several files are allowed here.
    if (parser.isSet(pdf)) {
        if (line.pdf.isEmpty())
            return misuse(QStringLiteral("--pdf 需要报告的文件名。"));
        if (line.action != CommandLine::Action::Report || line.csv || line.total || line.scores ||
            line.distribution || parser.isSet(workbook) || parser.isSet(shared))
            return misuse(
                QStringLiteral("--pdf 只能与 --report 一起使用，不能与 --csv、--xlsx、"
                               "--total、--scores、--distribution 或 --shared 一起使用。"));
    }
    // --total is left out of the refusals, as it adds a row for each operator; the number of
    // folders or files is not limited either.
    if (line.operators) {
        if (line.action != CommandLine::Action::Report || !line.csv || line.scores ||
            line.distribution || parser.isSet(shared) || parser.isSet(workbook) ||
            parser.isSet(pdf))
            return misuse(QStringLiteral("--operators 只能与 --report --csv 一起使用，不能与 "
                                         "--scores、--distribution、--shared、--xlsx 或 --pdf "
                                         "一起使用。"));
    }
    // Must come before the next block: testOption names --scores when both are set, so the
    // messages there fit only if one of them is given.
    if (line.scores && line.distribution)
        return misuse(QStringLiteral("--scores 和 --distribution 只能用其中一个。"));
    if (line.scores || line.distribution) {
        // --total is refused because neither of these two tables takes it: their functions get
        // just the folder.
        if (line.action != CommandLine::Action::Report || !line.csv || parser.isSet(shared) ||
            line.total)
            return misuse(QStringLiteral("%1 只能与 --report --csv 一起使用。").arg(testOption));
        if (line.files.size() != 1)
            return misuse(QStringLiteral("%1 只需要一个试卷的文件夹。").arg(testOption));
    }
    if (parser.isSet(sheets)) {
        bool number = false;
        // A text that is no number gives 0 and number false. Unlike --group-size, the spelling is
        // not compared, so 05 is taken as 5.
        line.sheets = parser.value(sheets).toInt(&number);
        if (!number || line.sheets < 1 || line.sheets > MaxSheetItems)
            return misuse(QStringLiteral("--sheets 的题数须是 1–%1 的整数，而不是“%2”。")
                              .arg(MaxSheetItems)
                              .arg(parser.value(sheets)));
        if (line.action != CommandLine::Action::Window)
            return misuse(QStringLiteral("--sheets 不能与 --report、--key、--keys、--share 或 "
                                         "--unshare 一起使用。"));
        // No folder at all is accepted. This stands before the general rule for a window so that
        // the message speaks of a folder.
        if (line.files.size() > 1)
            return misuse(QStringLiteral("--sheets 之后只能给出一个文件夹。"));
    }
    if (line.action == CommandLine::Action::Window && line.files.size() > 1)
        return misuse(QStringLiteral("只能打开一个统计文件；要汇总多个文件，请用 --report。"));
    return line;
}

// Expects a line made by ParseCommandLine, whose checks ensure the files needed by the calls
// below. The actions that are no report return from within the switch; the special reports follow,
// and the report of plain files comes last.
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
        // The error comes first, then an empty line and the help, on standard error so that
        // redirected output stays empty. Status 2 tells a misuse from status 1, a file that could
        // not be read or written.
        output.err = (line.error + u'\n' + u'\n' + line.help).toUtf8();
        output.status = 2;
        return output;
    case CommandLine::Action::SetKeys:
        return SetKeys(line.files, line.keys);
    case CommandLine::Action::SetGroup:
        return SetGroups(line.files, line.group, line.groupSize);
    case CommandLine::Action::Share:
        return ShareFile(line.sharedName, line.files.first());
    case CommandLine::Action::Unshare:
        return UnshareFile(line.files.first());
    case CommandLine::Action::Window:
    case CommandLine::Action::Report:
        break;
    }
    if (line.operators)
        return OperatorsReport(line.files, line.total);
    if (line.scores)
        return ScoresOfTest(line.files.first());
    if (line.distribution)
        return DistributionOfTest(line.files.first());
    if (!line.workbook.isEmpty()) {
        // WriteTestWorkbook returns a reason when it fails and nothing when it succeeds.
        if (const std::optional<QString> why =
                WriteTestWorkbook(line.files.first(), line.workbook)) {
            output.err = (*why + u'\n').toUtf8();
            output.status = 1;
        }
        return output;
    }
    // Must return before the loop over the files, since here the list holds the start of a name or
    // nothing. value(0) gives an empty string for an empty list, where first() must not be called.
    if (!line.sharedService.isEmpty())
        return SharedSummary(line.sharedService, line.files.value(0), line.total);
    QList<FileReport> reports;
    QStringList seen;
    // These are warnings only: the files are still read and the status stays as it is.
    for (const auto &[archive, item] : ArchivesNamedBesideTheirItem(line.files))
        output.err += ArchiveBesideItemWarning(archive, item).toUtf8() + '\n';
    for (const QString &file : line.files) {
        // One file named twice, by any path, is one row of the table.
        const QString resolved = ResolvedPath(file);
        // Only the table leaves out a repeated file. A plain report prints it as often as it is
        // named.
        if (line.csv && seen.contains(resolved)) {
            output.err += QStringLiteral("统计文件 %1 重复给出，只列一次\n").arg(file).toUtf8();
            continue;
        }
        seen << resolved;
        // Added before it is known to be readable, so a file that failed still reaches the summary
        // table with its status; the plain report skips it further down.
        reports << ReportOfFile(file);
        if (!reports.last().texts) {
            // Both texts go in with one arg call, so a "%2" within a file name is not replaced by
            // the reason.
            output.err += QStringLiteral("无法读取统计文件 %1：%2\n")
                              .arg(file, DescribeStatus(reports.last().status))
                              .toUtf8();
            // The failure is kept in the status, but the remaining files are still reported.
            output.status = 1;
            continue;
        }
        // The reference holds until the next report is added to the list, so it must not be kept
        // beyond this round of the loop.
        const FileReport &report = reports.last();
        // This and the next two messages are warnings: the report is still used and the status
        // does not change.
        if (report.notATally)
            output.err += QStringLiteral("%1 不是统计文件（没有统计文件的分节，或含有二进制内容），"
                                         "按空的统计计\n")
                              .arg(file)
                              .toUtf8();
        if (!report.badCounts.isEmpty())
            output.err += QStringLiteral("统计文件 %1 中的计数不是有效的三十六进制数，按 0 计："
                                         "%2\n")
                              .arg(file, report.badCounts.join(QStringLiteral("，")))
                              .toUtf8();
        if (report.badKey)
            output.err += QStringLiteral("统计文件 %1 中的正确答案“%2”不是 A–D，未用于分析\n")
                              .arg(file, *report.badKey)
                              .toUtf8();
    }
    // Files are listed in the natural order of their paths, as the summary window lists them
    // (第2题 before 第10题), whatever order the shell gives; a file named twice is said as given.
    if (!line.inGivenOrder)
        std::stable_sort(
            reports.begin(), reports.end(),
            [](const FileReport &a, const FileReport &b) { return NaturalLess(a.path, b.path); });
    // The items of a test, made again with what its sheets give them.
    const QList<TestReliability> tests = AddGroupsFromSheets(reports);
    if (line.csv) {
        // A table of one test's items says its figures in its 合计 row; any other test's
        // reliability is said on standard error, and so is why a test has none.
        const std::optional<TestTotals> oneTest = TotalsOfOneTest(reports, tests);
        // The test's totals are handed over only with --total, as they belong in that row;
        // otherwise the loop below says the reliability.
        output.out = ToCsv(
            SummaryTable(reports, line.total, DescribeReasons, line.total ? oneTest : std::nullopt),
            false);
        // Skips a test only if its figure already stands in the 合计 row. If the single test has no
        // KR-20, its line is still written, with a dash and the reason.
        for (const TestReliability &test : tests) {
            if (line.total && oneTest && test.totals.kr20)
                continue;
            output.err += QStringLiteral("信度（KR-20）：%1（%2，%3 张答卷）%4\n")
                              .arg(test.totals.kr20 ? DecimalFraction(*test.totals.kr20)
                                                    : QStringLiteral("—"),
                                   test.sheetsPath)
                              .arg(test.sheets)
                              .arg(NoKr20Text(test.noKr20))
                              .toUtf8();
        }
        return output;
    }
    for (const FileReport &report : reports) {
        if (!report.texts)
            continue;
        // Headings depend on how many files were named, not on how many could be read: with two
        // named and one unreadable, the other still gets its heading. The empty line goes between
        // reports, not before the first.
        if (line.files.size() > 1)
            output.out +=
                (output.out.isEmpty() ? "" : "\n") + ("==> " + report.path + " <==\n").toUtf8();
        output.out += printedReport(*report.texts);
    }
    // This tests is the finished text and hides the list of the same name above. It is added after
    // the reports, behind an empty line, and only if there is something to say.
    if (const QByteArray tests = TestLines(reports); !tests.isEmpty())
        output.out += '\n' + tests;
    return output;
}
