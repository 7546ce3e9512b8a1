#pragma once

#include "tally_read.h"

#include <QString>

// Reads the tally file as ReadTallyFile does, but does not take a file that another program
// is rewriting in place (truncated, then written, as some editors do) for the file's
// content: content that is empty, or lacks a section that the file held at the last settled
// read of the same path, is read again after a short pause, a few times, and is taken as it
// is only if it stays so, file and time stamps alike. A file that keeps changing fails.
TallyRead ReadSettledTallyFile(const QString &path);

// Tells the reader what the file holds after this program saved it.
void NoteSavedTallyContent(const QString &path, const QByteArray &content);
