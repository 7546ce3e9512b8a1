/*
 * Records a string of answers as one store change, refusing the whole string at its first unknown
 * letter before any count is touched.
 */
#include "recovery/held_answers.h"

#include "add_sum.h"
#include "apply_answers.h"
#include "mRWINI.h"

namespace {

StoreStatus recordAll(const QString &letters, std::optional<AnswerGroup> group) {
    for (const QChar letter : letters) {
        if (!ChoiceNumber(letter))
            return StoreStatus::of(StoreStatus::Code::NotALetter, {}, QString(letter));
    }
    return ApplyAnswers(
               letters, AnswerDirection::Record,
               [&letters](const QString &memory) { return MemoryAfter(memory, letters); }, group)
        .status;
}

} // namespace

StoreStatus RecordAnswers(const QString &letters, std::optional<AnswerGroup> group) {
    // The lambda holds its own copy of letters, and recordAll runs inside the change.
    return mRWINI::Change(int(letters.size()),
                          [letters, group] { return recordAll(letters, group); });
}
