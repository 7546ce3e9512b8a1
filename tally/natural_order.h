#pragma once

#include <QString>

// Whether a comes before b in natural order: runs of digits compare as numbers, so
// "第2题.ini" comes before "第10题.ini"; everything else compares character by character.
bool NaturalLess(const QString &a, const QString &b);
