#pragma once

#include "store_status.h"

#include <QString>

#include <optional>

// The answer key of an item: one or more of A to D, in alphabetical order ("B", "AC"),
// stored in the tally file's own section "[Key]" as "Answer=B". A file without a key has no
// such section: the key is read without writing a default back.

// text as a key: each of A-D, a-d or 1-4 (for A-D) once or more, in any order, gives its
// letter; "AC" for "ca" or "13". Nothing for an empty text or any other character.
std::optional<QString> NormalizeKey(const QString &text);

// The tally file's key, empty when it has none (or holds one that is not a key). Writes
// nothing.
QString ReadAnswerKey();

// Sets the key (a normalized one); an empty key removes the section. One change of the
// profile store.
StoreStatus SetAnswerKey(const QString &key);

// Whether answer is correct for key: one of its letters. 未作答 (a space) and any other
// character never are, nor is anything against an empty key. The one rule of a correct answer,
// for the counts of an item and for the sheets of a test alike.
bool IsCorrectAnswer(QChar answer, const QString &key);
