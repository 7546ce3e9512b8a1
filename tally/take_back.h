#pragma once

#include <QString>

#include <optional>

// Takes back the newest recorded answer: its letter is the last character of "LastChoices"
// in section "Memory"; the count under that letter in "Statistics" goes down by one (a count
// of 0 stays 0) and the letter leaves "LastChoices". One change of the profile store.
//
// Returns the letter, or nothing when "LastChoices" is empty. Raises RecordError, and changes
// nothing, when the stored count is not a base-36 numeral.
std::optional<QString> TakeBackAnswer();
