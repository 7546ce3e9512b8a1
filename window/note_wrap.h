#pragma once

#include <QStringView>
#include <QTextOption>

// The longest run of characters without a line break opportunity that the note box lays out
// at word boundaries. Qt's layout of a longer run takes time that grows with the square of
// its length (a note of 100,000 letters without a blank took seconds, one of 1,000-letter words
// two), so a note that holds one wraps anywhere instead; such a run fills whole lines anyway.
constexpr qsizetype LongestWrappedWord = 250;

// How the note box wraps text: at word boundaries, unless text holds a run of more than
// LongestWrappedWord characters without a break opportunity (Unicode line breaking, so
// Chinese text breaks between its characters). Linear in the length of text.
QTextOption::WrapMode NoteWrapMode(QStringView text);
