/*
 * Records a run of letters as one change; every letter is checked before any is applied, so one
 * bad letter keeps out the whole run.
 */
#include "held_answers.h"

#include "add_sum.h"
#include "apply_answers.h"
#include "mRWINI.h"

namespace {

StoreStatus recordAll(const QString &letters) {
    for (const QChar letter : letters) {
        if (!ChoiceNumber(letter))
            return StoreStatus::of(StoreStatus::Code::NotALetter, {}, QString(letter));
    }
    return ApplyAnswers(letters, AnswerDirection::Record,
                        [&letters](const QString &memory) { return MemoryAfter(memory, letters); })
        .status;
}

} // namespace

StoreStatus RecordAnswers(const QString &letters) {
    // The letters are captured by value, so the change holds its own copy whenever it runs.
    return mRWINI::Change(int(letters.size()), [letters] { return recordAll(letters); });
}
