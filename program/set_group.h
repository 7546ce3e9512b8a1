#pragma once

#include "command_output.h"
#include "groups/groups_section.h"

#include <QStringList>

#include <optional>

// --group: sets the current group of each of files (None removes only "Current", keeping the
// groups' counts), and the group's size where given, each file written under its lock, as the
// window would write it. A file that is missing, in use, cannot be a tally file, or has a stack
// of sheets open (its answers keep one group) is named on standard error and left alone: status
// 0, or 1 when any was. Each file written is printed as "<file>：<group>".
CommandOutput SetGroups(const QStringList &files, AnswerGroup group, std::optional<qint64> size);
