#pragma once

#include <QString>
#include <QStringView>

// The note is stored as one line of the tally file: each line break is written as the two
// characters backslash and small n.
//
// A backslash that the note itself holds before a small n would come back as a line break,
// so it is stored with a WORD JOINER (U+2060) between them, and a backslash followed by
// joiners and an n gets one joiner more. The Windows program's code page cannot hold
// U+2060, so no file it wrote contains one, and every such file reads exactly as before.

// text with every line break (CR LF, a lone LF, a lone CR, U+2028, U+2029) replaced by
// "\n", and one U+2060 added after every backslash that stands before U+2060s and an n, or
// directly before an n.
QString EncodeNote(const QString &text);

// stored with every "\n" (backslash, small n) replaced by lineBreak, and every backslash
// followed by k >= 1 U+2060 and an n given back as the backslash, k - 1 U+2060 and the n. A
// backslash before any other character, a capital N included, stays as it is.
QString DecodeNote(const QString &stored, QStringView lineBreak = u"\r\n");

// The note as the note box shows it, decoded from its stored bytes.
struct StoredNote {
    QString text;
    // False when the bytes were neither UTF-8 nor GB18030 and text shows them as best it
    // can: such a note must not be written back unless the operator changes it.
    bool exact = true;
};

// stored decoded as UTF-8 when it is valid UTF-8, else as GB18030 (the Windows program
// wrote the note in GBK), else as UTF-8 with replacement characters; then DecodeNote. The
// bytes are decoded before the escapes are undone, since GBK trail bytes include the
// backslash.
StoredNote DecodeStoredNote(const QByteArray &stored, QStringView lineBreak = u"\r\n");
