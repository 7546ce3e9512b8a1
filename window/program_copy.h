#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <utility>

// Starts another copy of the program with arguments, its window placed at at (through
// ZELVORA_WINDOW_AT), with environment added to this one's; whether it started. Each copy
// keeps its own locks.
bool StartProgramCopy(const QStringList &arguments, const QPoint &at,
                      const QList<std::pair<QString, QString>> &environment = {});
