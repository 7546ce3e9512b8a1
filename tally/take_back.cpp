#include "take_back.h"

#include "add_sum.h"
#include "count_text.h"
#include "mRWINI.h"
#include "radix.h"

#include <memory>

namespace {

std::optional<QString> takeBack() {
    const QString memory =
        mRWINI::ReadIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), QString());
    if (memory.isEmpty())
        return std::nullopt;
    const QString letter = memory.right(1);
    const QString countText =
        mRWINI::ReadIni(QStringLiteral("Statistics"), letter, QStringLiteral("0"));
    const StoredCount count = ParseCountText(countText);
    if (count.problem != StoredCount::Problem::None)
        throw RecordError(letter,
                          QStringLiteral("存储的计数“%1”不是有效的计数，无法撤销").arg(countText));
    if (count.value > 0)
        mRWINI::WriteIni(QStringLiteral("Statistics"), letter,
                         进制转换(QString::number(count.value - 1), 10, 36));
    mRWINI::WriteIni(QStringLiteral("Memory"), QStringLiteral("LastChoices"), memory.chopped(1));
    return letter;
}

} // namespace

std::optional<QString> TakeBackAnswer() {
    // The change may be made again when its batch closes, after this call has returned.
    const auto letter = std::make_shared<std::optional<QString>>();
    mRWINI::Change(0, [letter] { *letter = takeBack(); });
    return *letter;
}
