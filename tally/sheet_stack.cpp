/*
 * Keeps the open stack of answer sheets in the tally file's "Stack" section: its size and the
 * answers counted so far. Starting and ending a stack are changes of their own, while counting and
 * uncounting write directly, so that they can join the change that records or takes back the
 * answers. Each operation reads the section anew, and without a valid stack the counting functions
 * write nothing and return 0.
 */
#include "sheet_stack.h"

#include "mRWINI.h"
#include "profile_format.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace {

const QString stackSection = QStringLiteral("Stack");

std::optional<qint64> decimalIn(const QByteArray &content, const char *key, qint64 lowest,
                                qint64 highest) {
    const std::optional<QByteArray> text = profile::findValue(content, "Stack", key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok, 10);
    // toLongLong accepts a leading plus sign, so "+5" has to be turned away separately.
    if (!ok || value < lowest || value > highest || text->startsWith('+'))
        return std::nullopt;
    return value;
}

void writeDone(qint64 done) {
    mRWINI::WriteIni(stackSection, QStringLiteral("Done"), QString::number(done));
}

} // namespace

std::optional<SheetStack> ReadSheetStack() {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content)
        return std::nullopt;
    const std::optional<qint64> size = decimalIn(*content, "Size", 1, SheetStack::MaxSize);
    // The limit is not the stack's size: a stack with more answers than sheets is still read.
    const std::optional<qint64> done =
        decimalIn(*content, "Done", 0, std::numeric_limits<qint32>::max());
    if (!size || !done)
        return std::nullopt;
    return SheetStack{*size, *done};
}

void StartSheetStack(qint64 size) {
    // Both keys are written in one change, so a new size is not saved with the old stack's count.
    mRWINI::Change(0, [size] {
        mRWINI::WriteIni(stackSection, QStringLiteral("Size"), QString::number(size));
        writeDone(0);
        return StoreStatus();
    });
}

void EndSheetStack() {
    mRWINI::Change(0, [] {
        if (const std::optional<QByteArray> content = mRWINI::ReadIniFile())
            mRWINI::WriteIniFile(profile::withoutSection(*content, "Stack"));
        return StoreStatus();
    });
}

qint64 CountStackAnswers(qint64 answers) {
    const std::optional<SheetStack> stack = ReadSheetStack();
    if (!stack)
        return 0;
    // Capped at the highest "Done" that ReadSheetStack accepts. A larger number would make the
    // stack unreadable, as if none were open.
    writeDone(std::min<qint64>(stack->done + answers, std::numeric_limits<qint32>::max()));
    return answers;
}

qint64 UncountStackAnswers(qint64 answers) {
    const std::optional<SheetStack> stack = ReadSheetStack();
    if (!stack)
        return 0;
    // With 3 done and 5 answers to take back, 3 are taken and the count ends at 0.
    const qint64 taken = std::min(stack->done, answers);
    if (taken > 0)
        writeDone(stack->done - taken);
    return taken;
}
