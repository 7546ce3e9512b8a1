/*
 * Pairs files with keys by index and changes each file through ChangeTallyFile, so one failure
 * leaves the rest to be done.
 */
#include "set_keys.h"

#include "answer_key.h"
#include "locked_change.h"
#include "resolved_path.h"
#include "tally_lock.h"
#include "test/answer_sheets.h"

#include <QFileInfo>

namespace {

// Whether the test's window holds file's folder: the window holds its 答卷.csv's lock.
bool heldByATestsWindow(const QString &file) {
    const QString sheets = AnswerSheetsPath(QFileInfo(file).absolutePath());
    if (!QFileInfo::exists(sheets))
        return false;
    // The lock is tried only for its outcome: InUse means that another holder has the sheets'
    // file. The path is resolved first, since locks follow resolved paths.
    const TallyLock lock(ResolvedPath(sheets));
    return lock.outcome() == TallyLock::Outcome::InUse;
}

} // namespace

CommandOutput SetKeys(const QStringList &files, const QStringList &keys) {
    CommandOutput output;
    // keys needs at least as many entries as files, as keys[i] is read without a check.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString why = ChangeTallyFile(files[i], [&] {
            SetAnswerKey(keys[i]);
            return StoreStatus();
        });
        if (!why.isEmpty()) {
            output.err += (why + u'\n').toUtf8();
            // Looked up only after a failure; the hint follows why and does not replace it.
            if (heldByATestsWindow(files[i]))
                output.err += QStringLiteral("它属于正在整卷录入的试卷：请在整卷录入的窗口里按 "
                                             "Ctrl+K 设置各题的正确答案\n")
                                  .toUtf8();
            output.status = 1;
            continue;
        }
        output.out += QStringLiteral("%1：%2\n")
                          .arg(files[i], keys[i].isEmpty() ? QStringLiteral("无") : keys[i])
                          .toUtf8();
    }
    return output;
}
