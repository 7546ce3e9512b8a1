/*
 * Keeps the open stack of answer sheets in the tally file's "Stack" section, with the letters
 * recorded for it in order. The readers go through openStackIn, which checks the size and the
 * count and takes the letters from the same content. Starting a stack is a change of its own;
 * counting and uncounting write directly and rely on the caller's change to save the count and the
 * letters along with the answers. Without a valid stack they write nothing and return 0.
 */
#include "stacks/sheet_stack.h"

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
    // The plus sign needs its own test, because toLongLong would read "+5" as 5.
    if (!ok || value < lowest || value > highest || text->startsWith('+'))
        return std::nullopt;
    return value;
}

void writeDone(qint64 done) {
    mRWINI::WriteIni(stackSection, QStringLiteral("Done"), QString::number(done));
}

void writeLetters(const QString &letters) {
    mRWINI::WriteIni(stackSection, QStringLiteral("Letters"), letters);
}

} // namespace

namespace {

// Count and letters come from one read, so an update works from values that belong together.
struct OpenStack {
    SheetStack stack;
    QString letters;
};

// The stack content holds, with its letters, read once.
std::optional<OpenStack> openStackIn(const std::optional<QByteArray> &content) {
    if (!content)
        return std::nullopt;
    const std::optional<qint64> size = decimalIn(*content, "Size", 1, SheetStack::MaxSize);
    const std::optional<qint64> done =
        decimalIn(*content, "Done", 0, std::numeric_limits<qint32>::max());
    if (!size || !done)
        return std::nullopt;
    // Missing letters do not make the stack invalid: they read as empty, and the size and the
    // count still hold.
    return OpenStack{{*size, *done},
                     QString::fromLatin1(
                         profile::findValue(*content, "Stack", "Letters").value_or(QByteArray()))};
}

} // namespace

std::optional<SheetStack> SheetStackIn(const QByteArray &content) {
    const std::optional<OpenStack> open = openStackIn(content);
    return open ? std::optional<SheetStack>(open->stack) : std::nullopt;
}

std::optional<SheetStack> ReadSheetStack() {
    const std::optional<OpenStack> open = openStackIn(mRWINI::ReadIniFile());
    return open ? std::optional<SheetStack>(open->stack) : std::nullopt;
}

void StartSheetStack(qint64 size) {
    mRWINI::Change(0, [size] {
        mRWINI::WriteIni(stackSection, QStringLiteral("Size"), QString::number(size));
        writeDone(0);
        // Letters are added to what is stored, so without this the new stack would go on from the
        // old one's letters.
        writeLetters(QString());
        return StoreStatus();
    });
}

QString StackLetters() {
    const std::optional<OpenStack> open = openStackIn(mRWINI::ReadIniFile());
    return open ? open->letters : QString();
}

qint64 CountStackAnswers(const QString &letters) {
    const std::optional<OpenStack> open = openStackIn(mRWINI::ReadIniFile());
    if (!open)
        return 0;
    // Each character is one answer: "ABC" takes a count of 4 to 7. The cap is the highest "Done"
    // that openStackIn accepts, beyond which the stack would no longer be read.
    writeDone(
        std::min<qint64>(open->stack.done + letters.size(), std::numeric_limits<qint32>::max()));
    // Added at the end, which is where UncountStackAnswers takes letters off again.
    writeLetters(open->letters + letters);
    return letters.size();
}

qint64 UncountStackAnswers(qint64 answers) {
    const std::optional<OpenStack> open = openStackIn(mRWINI::ReadIniFile());
    if (!open)
        return 0;
    // Takes off no more than was counted: with 2 done and 5 answers to take back, the result is 2.
    const qint64 taken = std::min(open->stack.done, answers);
    // The stored letters can be fewer than the count, so the length to keep is held at 0 or above;
    // QString::left returns the whole string for a negative length. With 5 done, letters "AB" and
    // 3 taken, the count becomes 2 and no letters remain. With letters "ABCDA", "AB" remains.
    if (taken > 0) {
        writeDone(open->stack.done - taken);
        // A stack of an earlier version keeps no letters, and gets none here.
        if (!open->letters.isEmpty())
            writeLetters(open->letters.left(std::max<qint64>(0, open->letters.size() - taken)));
    }
    return taken;
}
