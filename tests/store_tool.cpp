// A command-line door into the tally store for tests that run it under another account or
// under strace:
//   store_tool replace PATH TEXT     replaces the file's content; the reason on failure
//   store_tool record FOLDER LETTERS records answers into FOLDER/Sum.ini in one write
//                                    batch; on failure, the reason and "unsaved N"; a save
//                                    whose flush failed says so on standard output
//   store_tool lock PATH             takes the tally lock and holds it until stdin closes
//   store_tool settle FOLDER         logs the operators' runs FOLDER/Sum.ini keeps to
//                                    FOLDER/操作记录.csv, as a window's start does; the
//                                    reason on failure

#include "add_sum.h"
#include "file_replace.h"
#include "mRWINI.h"
#include "operators/settle_runs.h"
#include "status_text.h"
#include "tally_lock.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int replace(const QString &path, const QString &text) {
    const ReplaceResult result = ReplaceFileContent(path, text.toUtf8());
    if (result.replaced())
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(DescribeStatus(result.status)));
    return 1;
}

int record(const QString &folder, const QString &letters) {
    TallyStore store;
    store.useFolder(folder);
    const StoreScope use(store);
    mRWINI::IniName = QStringLiteral("Sum");
    mRWINI::Batch batch;
    for (const QChar letter : letters) {
        if (const StoreStatus status = AddSum(ChoiceNumber(letter).value_or(0)); !status.ok())
            std::fprintf(stderr, "%s\n", qPrintable(DescribeStatus(status)));
    }
    const mRWINI::Batch::Result result = batch.finish();
    if (result.unconfirmed)
        std::printf("saved, not confirmed on disk: %s\n",
                    qPrintable(DescribeStatus(result.status)));
    if (result.outcome == mRWINI::Batch::Outcome::Failed) {
        std::fprintf(stderr, "%s\nunsaved %d\n", qPrintable(DescribeStatus(result.status)),
                     result.unsavedAnswers);
        return 1;
    }
    if (result.unsavedAnswers > 0)
        std::fprintf(stderr, "unsaved %d\n", result.unsavedAnswers);
    return result.unsavedAnswers > 0 ? 1 : 0;
}

int settle(const QString &folder) {
    TallyStore store;
    store.useFolder(folder);
    const StoreScope use(store);
    mRWINI::IniName = QStringLiteral("Sum");
    mRWINI::Batch batch;
    const LogAppend appended = SettleRuns(OperationsLogPath(folder));
    const mRWINI::Batch::Result result = batch.finish();
    if (!appended.ok() || !result.status.ok()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(!appended.problem.isEmpty() ? appended.problem
                                : !appended.status.ok()     ? DescribeStatus(appended.status)
                                                            : DescribeStatus(result.status)));
        return 1;
    }
    return 0;
}

int lock(const QString &path) {
    const TallyLock held(path);
    switch (held.outcome()) {
    case TallyLock::Outcome::Locked:
    case TallyLock::Outcome::LockedInPlace:
        std::printf(held.outcome() == TallyLock::Outcome::Locked ? "locked\n"
                                                                 : "locked in place\n");
        std::fflush(stdout);
        for (std::string line; std::getline(std::cin, line);) {
        }
        return 0;
    case TallyLock::Outcome::InUse:
        std::printf("in use: %s\n", qPrintable(held.holder()));
        return 3;
    case TallyLock::Outcome::NoLocks:
        std::printf("no locks\n");
        return 5;
    case TallyLock::Outcome::Refused:
        std::printf("refused\n");
        return 6;
    case TallyLock::Outcome::Unavailable:
        break;
    }
    std::printf("unavailable\n");
    return 4;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("replace"))
        return replace(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("record"))
        return record(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("lock"))
        return lock(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("settle"))
        return settle(args[2]);
    std::fprintf(stderr, "usage: store_tool replace PATH TEXT | record FOLDER LETTERS | lock PATH "
                         "| settle FOLDER\n");
    return 2;
}
