/*
 * Handles the files one after another, each in a locked change of its own: one that fails or is
 * refused adds a line to err and sets status 1, and the loop goes on.
 */
#include "set_group.h"

#include "locked_change.h"
#include "mRWINI.h"
#include "stacks/sheet_stack.h"
#include "test/sheets_counted.h"

CommandOutput SetGroups(const QStringList &files, AnswerGroup group, std::optional<qint64> size) {
    CommandOutput output;
    for (const QString &file : files) {
        QString refusal;
        const QString why = ChangeTallyFile(file, [&] {
            // The answers of an open stack keep one group; a test's groups come from its sheets.
            if (ReadSheetStack())
                refusal = QStringLiteral("%1 有未结束的一叠答卷，分组不能改变").arg(file);
            else if (ReadSheetsCounted(mRWINI::ReadIniFile().value_or(QByteArray())))
                refusal = QStringLiteral("%1 属于整卷录入的试卷，分组由答卷得出").arg(file);
            else
                SetCurrentGroup(group, size);
            return StoreStatus();
        });
        if (!why.isEmpty() || !refusal.isEmpty()) {
            // why, the failure of the change itself, goes before refusal: the callback still
            // returns StoreStatus() after refusing, so both can hold text.
            output.err += (why.isEmpty() ? refusal : why).toUtf8() + '\n';
            output.status = 1;
            continue;
        }
        output.out += QStringLiteral("%1：%2\n").arg(file, GroupName(group)).toUtf8();
    }
    return output;
}
