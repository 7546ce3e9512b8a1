#pragma once

#include <QString>

#include <memory>
#include <optional>

// An answer taken back: its letter, and whether its count went down (not when the count was
// already 0, in a hand-edited file), so that putting it back restores exactly that.
struct TakenBack {
    QString letter;
    bool countLowered = true;

    bool operator==(const TakenBack &) const = default;
};

// Takes back the newest recorded answer: its letter is the last character of "LastChoices"
// in section "Memory"; the count under that letter in "Statistics" goes down by one (a count
// of 0 stays 0) and the letter leaves "LastChoices". One change of the profile store.
//
// Returns what was taken back, or nothing when "LastChoices" is empty. The change may be made
// again when its batch closes (see mRWINI::Batch), so the result is read once the batch that
// holds the call has closed. Raises RecordError, and changes nothing, when the stored count is
// not a base-36 numeral, or when the letter is not one that AddSum records (a hand-edited
// "LastChoices").
std::shared_ptr<const std::optional<TakenBack>> TakeBackAnswer();

// Puts back what TakeBackAnswer took back: the answer recorded again as AddSum records it, or,
// when its count had not gone down, the letter alone appended to "LastChoices" (keeping the
// last five). Raises RecordError as AddSum does.
void PutBackAnswer(const TakenBack &taken);
