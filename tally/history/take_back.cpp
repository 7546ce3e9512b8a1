#include "history/take_back.h"

#include "add_sum.h"
#include "apply_answers.h"
#include "mRWINI.h"
#include "stacks/sheet_stack.h"

namespace {

const QString memorySection = QStringLiteral("Memory");
const QString lastChoices = QStringLiteral("LastChoices");

TakeBackResult takeBack() {
    const QString memory = mRWINI::ReadIni(memorySection, lastChoices, QString());
    if (memory.isEmpty())
        return {};
    const QString letter = memory.right(1);
    // Its count is not even read: reading would write a default under a key of junk.
    if (!ChoiceNumber(letter[0]))
        return {std::nullopt, StoreStatus::of(StoreStatus::Code::NotALetter, {}, letter), letter};
    // The last answers hold letters only, not the group each went to: the groups stay.
    const AppliedAnswers applied = ApplyAnswers(
        letter, AnswerDirection::TakeBack, [](const QString &now) { return now.chopped(1); },
        AnswerGroup::None);
    if (!applied.status.ok())
        return {std::nullopt, applied.status, letter};
    return {TakenBack{letter, applied.countsLowered, applied.stackCounted > 0}, StoreStatus(),
            letter};
}

} // namespace

std::shared_ptr<const TakeBackResult> TakeBackAnswer() {
    const auto result = std::make_shared<TakeBackResult>();
    mRWINI::Change(0, [result] {
        *result = takeBack();
        return result->status;
    });
    return result;
}
