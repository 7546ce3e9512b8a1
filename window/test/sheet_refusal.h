#pragma once

#include "test/whole_sheets.h"

#include <QString>

// Why the test of items items cannot be opened, as the operator reads it.
QString SheetRefusalText(const WholeSheets::Opening &opening, int items);
