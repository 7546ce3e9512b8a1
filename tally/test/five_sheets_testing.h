#pragma once

#include "test/answer_sheets.h"

#include <QList>
#include <QStringList>

// Five sheets of three items keyed A, worked out by hand: scores 3, 2, 2, 1, 0; a sixth taken
// back takes no part.
inline const QList<SheetRow> FiveSheets{{1, "AAA", false}, {2, "AAB", false}, {3, "ABA", false},
                                        {4, "BBA", false}, {5, "BBB", false}, {6, "AAA", true}};
inline const QStringList KeyedA{"A", "A", "A"};
