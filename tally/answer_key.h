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
