#pragma once

#include "groups/groups_section.h"
#include "store_status.h"

#include <QString>

#include <functional>
#include <optional>

// Whether answers go into the tally or come out of it.
enum class AnswerDirection { Record, TakeBack };

// What ApplyAnswers did beyond its status.
struct AppliedAnswers {
    // Ok, or why nothing changed: CountNotANumeral, CountTooLarge (detail is the stored count)
    // for the first letter whose stored count cannot be read, and for Record CountAtLimit when
    // a count would pass 2,147,483,647.
    StoreStatus status;
    // For TakeBack: whether every count went down by all its answers (a count already at 0,
    // in a hand-edited file, stays 0).
    bool countsLowered = true;
    // How many answers the open stack of sheets counted, or counted off (never below 0).
    qint64 stackCounted = 0;
};

// The one rule by which answers change a tally, for recording, held answers, take back and put
// back alike, inside a change of the profile store: every count of letters is read and checked
// first, so that all the answers go in or none; then each letter's base-36 count in
// "Statistics" goes up (Record) or down, never below 0 (TakeBack), by its number of answers;
// "LastChoices" in "Memory" becomes memory(what it holds); and an open stack of sheets counts
// the answers, or counts them off. A missing count or memory is written as its default first,
// as ReadIni writes it. Letters are not checked: the caller records only letters it may.
//
// Answers count in a group too (see CountInGroup): in group where it is given, otherwise in
// the file's current group; AnswerGroup::None leaves the groups as they are.
AppliedAnswers ApplyAnswers(const QString &letters, AnswerDirection direction,
                            const std::function<QString(const QString &memory)> &memory,
                            std::optional<AnswerGroup> group = std::nullopt);

// memory with letters appended, cut to the last five: "LastChoices" after recording them.
QString MemoryAfter(const QString &memory, const QString &letters);
