#pragma once

#include "group_analysis.h"

#include <QByteArrayView>

#include <optional>

// The groups of a tally file counted by hand, in a section "Groups" of its own, which the
// Windows program ignores: "Upper" and "Lower", the counts of A to D in decimal joined by
// commas ("Upper=39,2,1,2"), "UpperSize" and "LowerSize", each group's number of sheets where
// it was given, and "Current", the group answers go to now ("Upper" or "Lower"). A file that
// never had a group has no such section.

inline constexpr QByteArrayView GroupsSection{"Groups"};

// The counts the section holds; nothing without "Upper" and "Lower" (a count that is not a
// decimal number counts as 0, a size that is not a positive one as none).
std::optional<GroupCounts> ReadGroupCounts(QByteArrayView content);
