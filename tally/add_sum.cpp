/*
 * Records one answer by turning its choice number into a letter and passing that to ApplyAnswers
 * inside a single store change.
 */
#include "add_sum.h"

#include "apply_answers.h"
#include "mRWINI.h"

QString AnswerLetter(quint8 Choice) {
    return QString(QChar(char16_t(64 + Choice)));
}

std::optional<quint8> ChoiceNumber(QChar letter) {
    if (letter.unicode() < 64 || letter.unicode() > 127)
        return std::nullopt;
    return quint8(letter.unicode() - 64);
}

namespace {

StoreStatus addOne(quint8 Choice) {
    const QString letter = AnswerLetter(Choice);
    // Capturing letter by reference works because ApplyAnswers calls the function before it
    // returns.
    return ApplyAnswers(letter, AnswerDirection::Record,
                        [&letter](const QString &memory) { return MemoryAfter(memory, letter); })
        .status;
}

} // namespace

StoreStatus AddSum(quint8 Choice) {
    return mRWINI::Change(1, &addOne, Choice);
}
