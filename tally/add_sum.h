#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <stdexcept>

// Raised by AddSum when an answer cannot be recorded; says which letter and why, in the
// window's language, for the operator.
class RecordError : public std::runtime_error {
public:
    RecordError(const QString &letter, const QString &reason);

    const QString &letter() const { return letter_; }
    const QString &reason() const { return reason_; }

private:
    QString letter_;
    QString reason_;
};

// The answer's letter of choice number Choice: the character with code 64 + Choice.
QString AnswerLetter(quint8 Choice);

// The choice number of letter, as AnswerLetter has it: its code less 64, when that fits one
// byte of the narrow encoding (codes 64 to 127); nothing otherwise.
std::optional<quint8> ChoiceNumber(QChar letter);

// Records one answer: raises the base-36 count under the answer's letter in section
// "Statistics" by one, then appends the letter to "LastChoices" in section "Memory",
// keeping the last five: one change of the profile store (see mRWINI::Change), which a
// write batch saves once and can make again. Outside a batch each value is written at
// once, so what was written before a failure stays.
//
// Raises RecordError when the stored count is not a base-36 numeral (nothing is written
// beyond the count's default) or when the count already is 2,147,483,647 (ZIK0ZJ), the
// largest that can be recorded (the count and the memory stay as they are).
void AddSum(quint8 Choice);
