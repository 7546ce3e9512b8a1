#include "stacks/stack_end.h"

#include "mRWINI.h"
#include "profile_format.h"
#include "stacks/sheet_stack.h"
#include "stacks/verify_pass.h"

void EndSheetStack(const QString &keyer) {
    mRWINI::Change(0, [keyer] {
        // Read before the section goes: a stack that is not one (hand-edited) has no letters.
        const QString letters = StackLetters();
        if (const std::optional<QByteArray> content = mRWINI::ReadIniFile())
            mRWINI::WriteIniFile(profile::withoutSection(*content, "Stack"));
        if (!letters.isEmpty())
            KeepLettersForVerifying(letters, keyer);
        return StoreStatus();
    });
}
