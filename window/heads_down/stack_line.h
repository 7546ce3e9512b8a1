#pragma once

#include "stacks/sheet_stack.h"

#include <QString>

// The line below the version line while a stack of sheets is open.
struct StackLine {
    QString text;
    // Past the stack's size: shown in the warning colour.
    bool warning = false;
};

// The line for stack when counted answers are typed in it (those recorded, held and pending):
// "本叠：12 / 30", "本叠：30 / 30 ✓" once all are recorded, "本叠：31 / 30，多了 1 张，请核对"
// beyond the size.
StackLine StackLineFor(const SheetStack &stack, qint64 counted);

// What ending stack says when its count does not match its size ("本叠结束：28 / 30，少了 2
// 张，请核对"); empty when it does.
QString StackEndNotice(const SheetStack &stack);
