#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// A stack of answer sheets being entered: how many sheets it has, and how many answers have
// been recorded since it was started. Kept in the tally file as section "Stack", keys "Size"
// and "Done" in decimal, and the letters recorded, one a sheet, in order ("Letters", for the
// second pass that verifies them), so it is saved in the same write batch as the answers it
// counts.
struct SheetStack {
    qint64 size = 0;
    qint64 done = 0;

    static constexpr qint64 MaxSize = 100000;

    bool complete() const { return done == size; }
    bool operator==(const SheetStack &) const = default;
};

// The stack the tally file holds now, read without writing anything; nothing when there is
// no "Stack" section, or when its "Size" is not a decimal from 1 to MaxSize or its "Done" is
// not a decimal from 0 up (a hand-edited section is not a stack, and is left as it is).
std::optional<SheetStack> ReadSheetStack();
// The stack content holds, by the same rule.
std::optional<SheetStack> SheetStackIn(const QByteArray &content);

// Starts a stack of size sheets (1 to MaxSize): "Size" is size and "Done" 0, whatever stack
// was open. One change of the profile store.
void StartSheetStack(qint64 size);

// The letters the open stack recorded, in order; empty without one.
QString StackLetters();

// Inside a change that records answers: the open stack counts letters, one answer each, and
// keeps them. Returns how many it counted (0 without an open stack).
qint64 CountStackAnswers(const QString &letters);

// Inside a change that takes answers back: the open stack counts up to answers fewer, never
// below 0, and keeps as many letters fewer, from the end. Returns how many it took off (0
// without an open stack).
qint64 UncountStackAnswers(qint64 answers);
