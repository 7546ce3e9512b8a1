/*
 * Carries out the commands that join a file to a shared tally, take it out again and list a
 * server's tallies. Arguments are checked first, so a bad name or an undefined service ends a
 * command before a file is changed or the link is loaded. Joining and leaving run inside
 * ChangeTallyFile, and their results come out through captured variables; only leaving and listing
 * talk to the server here.
 */
#include "shared_commands.h"

#include "file_report.h"
#include "locked_change.h"
#include "mRWINI.h"
#include "result_table.h"
#include "service_files.h"
#include "shared/shared_tally.h"
#include "sharing_loader.h"
#include "status_text.h"

#include <QFileInfo>

namespace {

// Status 2 is passed for malformed arguments; the default 1 is for a well-formed command that
// could not be done.
CommandOutput refused(const QString &why, int status = 1) {
    CommandOutput output;
    output.err = (why + u'\n').toUtf8();
    output.status = status;
    return output;
}

} // namespace

QString UndefinedServiceMessage(const QString &service) {
    return QStringLiteral(
               "服务 %1 未在 %2 中定义：请先在其中写下服务器（见 README 的“共享统计”）。")
        .arg(service, ServiceFiles().join(QStringLiteral(" 或 ")));
}

// Every outcome but AlreadyShared gets the waiting text, so Joined must not be passed here.
QString ShareOutcomeMessage(ShareOutcome outcome, const QString &tally) {
    return outcome == ShareOutcome::AlreadyShared
               ? QStringLiteral("已在共享统计 %1 中，未作改动").arg(tally)
               : QStringLiteral("还有答案等待发送到原来的共享统计：发送后才能加入 %1").arg(tally);
}

QString WaitingEventsMessage(qint64 waiting) {
    return QStringLiteral("还有 %1 个答案待发送：连上服务器发送后才能退出共享统计").arg(waiting);
}

CommandOutput ShareFile(const QString &sharedName, const QString &file) {
    QString service;
    QString tally;
    // Counted in code points, not UTF-16 units: a character outside the basic plane is 2 in
    // QString::size() but 1 here. Checked before the parse, so that a long name is told its
    // length.
    if (const qsizetype length = SharedTallyNameOf(sharedName).toUcs4().size();
        length > SharedTallyNameLimit)
        return refused(QStringLiteral("共享统计名最多 %1 个字符，这个名字有 %2 个。")
                           .arg(SharedTallyNameLimit)
                           .arg(length),
                       2);
    if (!ParseSharedName(sharedName, &service, &tally))
        return refused(
            QStringLiteral("“%1”不是 服务名/共享统计名（服务名只用字母、数字、_、- 和 .）。")
                .arg(sharedName),
            2);
    if (!ServiceIsDefined(service))
        return refused(UndefinedServiceMessage(service));
    ShareOutcome outcome = ShareOutcome::Joined;
    const QString why = ChangeTallyFile(file, [&] {
        return ShareTally(service, tally, QFileInfo(file).absoluteFilePath(), &NewEventId,
                          &outcome);
    });
    if (!why.isEmpty())
        return refused(why);
    CommandOutput output;
    // An empty why says only that the change did not fail; outcome tells whether the file joined.
    // Waiting events are an error, while being in the tally already is reported on out.
    if (outcome == ShareOutcome::EventsWaiting)
        return refused(file + QStringLiteral("：") + ShareOutcomeMessage(outcome, tally));
    if (outcome == ShareOutcome::AlreadyShared) {
        output.out =
            (file + QStringLiteral("：") + ShareOutcomeMessage(outcome, tally) + u'\n').toUtf8();
        return output;
    }
    output.out = QStringLiteral("%1 已加入共享统计 %2（服务 %3）；打开窗口时发送计数。\n")
                     .arg(file, tally, service)
                     .toUtf8();
    return output;
}

namespace {

// The server's answers to content's waiting events, sent at once; *error says why not all.
ServerAnswers sendWaiting(const QByteArray &content, QString *error) {
    const std::optional<SharedSetting> setting = ReadSharedSetting(content);
    const QList<OutboxEvent> outbox = ReadOutbox(content);
    // Returns with *error untouched: nothing to send is no failure, and the plugin is not loaded
    // for it.
    if (!setting || outbox.isEmpty())
        return {};
    // The name comes from the file's content, not from a checked argument, so it is tested before
    // the link gets it.
    if (!IsServiceName(setting->service)) {
        *error = QStringLiteral("服务名“%1”无效").arg(setting->service);
        return {};
    }
    SharedLink *link = LoadSharedLink(error);
    if (!link)
        return {};
    const ServerAnswers answers =
        link->sendWaiting(setting->service, setting->tally, outbox, error);
    link->end();
    return answers;
}

} // namespace

CommandOutput UnshareFile(const QString &file) {
    qint64 waiting = 0;
    QString sendError;
    // Reading the outbox, sending it and applying the answers share one locked change, so the
    // answers are applied to the same file state that was sent.
    const QString why = ChangeTallyFile(file, [&] {
        // The server takes the waiting events first, where it can.
        const ServerAnswers answers =
            sendWaiting(mRWINI::ReadIniFile().value_or(QByteArray()), &sendError);
        return UnshareTally(answers, &waiting);
    });
    if (!why.isEmpty())
        return refused(why);
    // What still waits decides the refusal, not sendError, which only adds the reason in brackets.
    if (waiting > 0)
        return refused(file + QStringLiteral("：") + WaitingEventsMessage(waiting) +
                       (sendError.isEmpty() ? QString() : QStringLiteral("（%1）").arg(sendError)));
    CommandOutput output;
    output.out = QStringLiteral("%1 已退出共享统计；服务器上已有的计数保留。\n").arg(file).toUtf8();
    return output;
}

CommandOutput SharedSummary(const QString &service, const QString &prefix, bool total) {
    if (!IsServiceName(service))
        return refused(QStringLiteral("“%1”不是服务名（只用字母、数字、_、- 和 .）。").arg(service),
                       2);
    QString reason;
    SharedLink *link = LoadSharedLink(&reason);
    if (!link)
        return refused(reason);
    QString error;
    QStringList tooLarge;
    const auto rows = link->readTallies(service, prefix, &error, &tooLarge);
    link->end();
    // Tested before the rows are used: they are empty on failure too, and would pass for a server
    // without tallies.
    if (!error.isEmpty())
        return refused(QStringLiteral("无法读取服务 %1 上的共享统计：%2").arg(service, error));
    QByteArray unread;
    for (const QString &name : tooLarge)
        unread +=
            QStringLiteral("共享统计 %1 的总数超出 64 位整数的范围，未列出\n").arg(name).toUtf8();
    QList<FileReport> reports;
    for (const auto &[name, counts] : rows) {
        FileReport report;
        // The tally's name stands where a file's path would, so the summary table for files serves
        // here as well.
        report.path = name;
        report.texts = ReportTexts();
        report.texts->counts = counts;
        reports << report;
    }
    CommandOutput output;
    output.out = ToCsv(SummaryTable(reports, total, DescribeReasons), false);
    output.err = unread;
    // Every tally that could be read is listed; only a report of none of them fails.
    output.status = rows.isEmpty() && !tooLarge.isEmpty() ? 1 : 0;
    return output;
}
