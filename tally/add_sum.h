#pragma once

#include "store_status.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The answer's letter of choice number Choice: the character with code 64 + Choice.
QString AnswerLetter(quint8 Choice);

// The choice number of letter, as AnswerLetter has it: its code less 64, when that fits one
// byte of the narrow encoding (codes 64 to 127); nothing otherwise.
std::optional<quint8> ChoiceNumber(QChar letter);

// Records one answer: raises the base-36 count under the answer's letter in section
// "Statistics" by one, then appends the letter to "LastChoices" in section "Memory",
// keeping the last five, and an open stack of sheets (see SheetStack) counts it: one change of the
// profile store (see mRWINI::Change), which a write batch saves once and can make again. Outside a
// batch each value is written at once, so what was written before a failure stays.
//
// Returns Ok, or why the answer could not be recorded: CountNotANumeral when the stored count
// is not a base-36 numeral (nothing is written beyond the count's default), CountTooLarge
// when it is beyond 2,147,483,647, CountAtLimit when it already is 2,147,483,647 (ZIK0ZJ),
// the largest that can be recorded (the count and the memory stay as they are); detail is
// the stored count.
StoreStatus AddSum(quint8 Choice);
