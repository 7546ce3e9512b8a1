/*
 * Words the line of an open stack and the notice of an ended one.
 */
#include "heads_down/stack_line.h"

namespace {

// The difference is given as a positive number: 28 of 30 is 2 short.
QString mismatch(qint64 counted, qint64 size) {
    return counted > size ? QStringLiteral("，多了 %1 张，请核对").arg(counted - size)
                          : QStringLiteral("，少了 %1 张，请核对").arg(size - counted);
}

} // namespace

StackLine StackLineFor(const SheetStack &stack, qint64 counted) {
    const QString count = QStringLiteral("本叠：%1 / %2").arg(counted).arg(stack.size);
    if (counted > stack.size)
        return {count + mismatch(counted, stack.size), true};
    // Pending answers can reach the size too, so an equal count alone earns no tick.
    if (stack.complete() && counted == stack.size)
        return {count + QStringLiteral(" ✓"), false};
    return {count, false};
}

QString StackEndNotice(const SheetStack &stack) {
    if (stack.complete())
        return QString();
    return QStringLiteral("本叠结束：%1 / %2").arg(stack.done).arg(stack.size) +
           mismatch(stack.done, stack.size);
}
