/*
 * Writes one answer key into each file and gathers the messages, going on after a file that fails.
 */
#include "set_keys.h"

#include "answer_key.h"
#include "locked_change.h"

CommandOutput SetKeys(const QStringList &files, const QStringList &keys) {
    CommandOutput output;
    // Files and keys are paired by index, so keys must be at least as long as files.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString why = ChangeTallyFile(files[i], [&] {
            SetAnswerKey(keys[i]);
            return StoreStatus();
        });
        if (!why.isEmpty()) {
            output.err += (why + u'\n').toUtf8();
            output.status = 1;
            continue;
        }
        output.out += QStringLiteral("%1：%2\n")
                          .arg(files[i], keys[i].isEmpty() ? QStringLiteral("无") : keys[i])
                          .toUtf8();
    }
    return output;
}
