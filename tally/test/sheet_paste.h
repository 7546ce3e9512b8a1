#pragma once

#include <QString>
#include <QStringList>

// A paste of sheets for a test keyed whole, read as sheets. A line is a sheet; blank lines
// (the line break a spreadsheet copy ends with) are none, but a line of tabs alone is a row of
// empty cells, a sheet left blank. In a line that holds tabs each field
// is one item, as a spreadsheet copies a row (empty cells past the last item are none);
// otherwise each character is. An answer (A–D,
// a–d, 1–4, full width too) is its letter; "-", a space and an empty field are 未作答; anything
// else is 未作答 too, and counted as another character. Items a line does not reach are 未作答.
struct SheetPaste {
    // Each sheet a character per item: its letter, or a space.
    QStringList sheets;
    // The other characters (or fields) taken for 未作答.
    int others = 0;
    // The first line (from 1) with more items than the test: the whole paste is refused.
    qsizetype longLine = 0;
};

SheetPaste ReadSheetPaste(const QString &text, int items);
