#pragma once

#include "store_status.h"

#include <QString>

#include <memory>
#include <optional>

// An answer taken back: its letter, whether its count went down (not when the count was
// already 0, in a hand-edited file) and whether the open stack counted it off.
struct TakenBack {
    QString letter;
    bool countLowered = true;
    // Whether the open stack of sheets counted it off.
    bool stackLowered = false;

    bool operator==(const TakenBack &) const = default;
};

// Takes back the newest recorded answer: its letter is the last character of "LastChoices"
// in section "Memory"; the count under that letter in "Statistics" goes down by one (a count
// of 0 stays 0), the letter leaves "LastChoices" and an open stack of sheets counts one answer
// fewer (never below 0). One change of the profile store.
//
struct TakeBackResult {
    // What was taken back; nothing when "LastChoices" is empty or the take back was refused.
    std::optional<TakenBack> taken;
    // Ok, or why nothing changed: CountNotANumeral when the stored count is not a base-36
    // numeral (detail is the count), NotALetter when the letter is not one that AddSum
    // records, as in a hand-edited "LastChoices" (detail is the letter).
    StoreStatus status;
    QString letter;
};

// Returns what was taken back. The change may be made again when its batch closes (see
// mRWINI::Batch), so the result is read once the batch that holds the call has closed.
std::shared_ptr<const TakeBackResult> TakeBackAnswer();
