#pragma once

#include "analysis/group_analysis.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The groups of a tally file counted by hand, in a section "Groups" of its own, which the
// Windows program ignores: "Upper" and "Lower", the counts of A to D in decimal joined by
// commas ("Upper=39,2,1,2"), "UpperSize" and "LowerSize", each group's number of sheets where
// it was given, and "Current", the group answers go to now ("Upper" or "Lower"). A file that
// never had a group has no such section.

inline constexpr QByteArrayView GroupsSection{"Groups"};

// The group that answers count in beside the tally.
enum class AnswerGroup { None, Upper, Lower };

// The group answers go to now ("Current"); None without one.
AnswerGroup CurrentGroup(QByteArrayView content);

// The group's word in the files ("Upper", "Lower"; empty for None), and the group of a word
// (None for any other).
QByteArray GroupKeyword(AnswerGroup group);
AnswerGroup GroupOfKeyword(QByteArrayView keyword);

// The group's name as the window says it: 高分组, 低分组, or 不分组 for None.
QString GroupName(AnswerGroup group);

// Inside a change of the profile store: moves the counts of group (not None) by letters, up
// for record, down (never below 0) otherwise, and makes the section where it is missing.
void CountInGroup(AnswerGroup group, const QString &letters, bool record);

// Inside a change of the profile store: sets the current group (None removes only "Current",
// keeping the groups' counts) and, when given, its size ("UpperSize" or "LowerSize"; 0 removes
// it). Setting a group makes the section with both groups' counts at 0 where it is missing.
void SetCurrentGroup(AnswerGroup group, std::optional<qint64> size);

// The line below the version line while a group is set: "分组：高分组（已录 120 / 176 张）", or
// "分组：高分组（已录 120 张）" without a size; empty while none is.
QString GroupLineText(AnswerGroup group, const std::optional<GroupCounts> &counts);

// The counts the section holds; nothing without "Upper" and "Lower" (a count that is not a
// decimal number from 0 to 2,147,483,647 counts as 0, a size that is not one from 1 to it as
// none).
std::optional<GroupCounts> ReadGroupCounts(QByteArrayView content);
