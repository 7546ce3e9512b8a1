#pragma once

#include <QString>
#include <QStringView>

// The note is stored as one line of the tally file: each line break is written as the two
// characters backslash and small n.

// text with every line break (CR LF, a lone LF, a lone CR, U+2029) replaced by "\n".
QString EncodeNote(const QString &text);

// stored with every "\n" (backslash, small n) replaced by lineBreak. A backslash before
// any other character, a capital N included, stays as it is.
QString DecodeNote(const QString &stored, QStringView lineBreak = u"\r\n");
