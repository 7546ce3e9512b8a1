#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// The keys of several items in one text, as --keys and the test's window read them: a key per
// item in order, either a letter per item ("BADC"; a space or "-" for an item without a key) or,
// when the text holds a comma, a field per item ("B,AC,-,D"; "-" for none), each as NormalizeKey
// reads it; full-width forms count as the ASCII ones. The keys (an empty one for an item without
// a key), or the piece that is no key.
std::variant<QStringList, QString> ReadKeyList(const QString &text);

// keys as ReadKeyList reads them back: letters where each has one letter at most, fields
// otherwise, "-" for an item without a key.
QString KeyListText(const QStringList &keys);
