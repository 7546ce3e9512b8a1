#include "set_group.h"

#include "locked_change.h"
#include "mRWINI.h"
#include "stacks/sheet_stack.h"

CommandOutput SetGroups(const QStringList &files, AnswerGroup group, std::optional<qint64> size) {
    CommandOutput output;
    for (const QString &file : files) {
        bool stackOpen = false;
        const QString why = ChangeTallyFile(file, [&] {
            // The answers of an open stack keep one group.
            stackOpen = ReadSheetStack().has_value();
            if (!stackOpen)
                SetCurrentGroup(group, size);
            return StoreStatus();
        });
        if (!why.isEmpty() || stackOpen) {
            output.err +=
                (why.isEmpty() ? QStringLiteral("%1 有未结束的一叠答卷，分组不能改变").arg(file)
                               : why)
                    .toUtf8() +
                '\n';
            output.status = 1;
            continue;
        }
        output.out += QStringLiteral("%1：%2\n").arg(file, GroupName(group)).toUtf8();
    }
    return output;
}
