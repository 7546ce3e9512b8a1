#pragma once

#include <QStringList>

#include "printed_report/report_document.h"

class QPagedPaintDevice;

// Paints report on device's pages, a page at a time: each page's part of the document, then the
// pages of its list (see ListPages), each with at its foot "第 1 页，共 6 页" (which
// QTextDocument::print cannot write). Before, each block that is kept whole and would be cut by a
// page's end starts the next page instead. Whether every page could be painted (a printer or a file
// that fails says no).
bool PaintReport(ReportDocument &report, QPagedPaintDevice &device);

// What each page of report on device shows: the title of the painted table it is a page of, or
// an empty text for a page of the document.
QStringList ReportPageParts(ReportDocument &report, QPagedPaintDevice &device);
