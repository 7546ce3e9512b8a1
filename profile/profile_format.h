#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

// The profile-file format: sections opened by a "[name]" line, each holding "key=value"
// lines. Works on the file's bytes, so every line that is not looked up or written keeps
// its bytes, its line ending and its place.
//
// Reading, as hand-edited files are commonly read:
// - lines end in LF, CR LF or a lone CR; a leading UTF-8 byte-order mark is ignored;
// - section and key names match regardless of ASCII letter case, and blanks around names
//   and values are ignored; one pair of double quotes around a value is taken off;
// - a line is a section line when it starts with "[" and holds a "]" before any "=", so a
//   key such as "[" ("[=0") is a key line; lines starting with ";" or "#" are comments;
// - the first matching section and the first matching key in it win.
namespace profile {

// The file's first line ending ("\r\n", "\r" or "\n"), as new lines take it; LF for a file
// without one.
QByteArray firstLineEnding(QByteArrayView content);

// The value of key in section, or nothing when the section or the key is missing.
std::optional<QByteArray> findValue(QByteArrayView content, QByteArrayView section,
                                    QByteArrayView key);

// The names of the file's sections in their order, upper-cased (names match regardless of
// ASCII letter case).
QList<QByteArray> sectionNames(QByteArrayView content);

// content with key in section set to value. In an existing key line only the value's bytes
// change (the key keeps its spelling, the blanks around "=" stay); a line holding just the
// key's name and no "=" gets "=value" when no key line of the section holds the key; a new key goes
// after the last key line of its section; a new section goes after all others. New lines take the
// file's first line ending (LF for a file without one). The value is quoted when blanks or quotes
// at its ends would otherwise be lost, so findValue gives it back exactly. section, key and value
// must hold no CR or LF.
QByteArray withValue(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value);

// The lines of the first section named section, from its section line up to the next section
// or the end, ending in a line break; empty when there is none.
QByteArray sectionText(QByteArrayView content, QByteArrayView section);

// content without every section named section: its section line and every line up to the
// next section or the end. The other lines keep their bytes.
QByteArray withoutSection(QByteArrayView content, QByteArrayView section);

// content without every section whose name is one of sections, in one pass over the file that
// copies only what stays (a section of megabytes costs a byte search, not a copy).
QByteArray withoutSections(QByteArrayView content, const QList<QByteArrayView> &sections);

// content with section replaced by one that holds entries (key, value) in order, after all
// other sections: what withoutSection and then withValue for each entry give, in one pass over
// the file whatever the number of entries; without entries, content without section. As in
// withValue, the lines take the file's first line ending and values are quoted as needed.
QByteArray withSection(QByteArrayView content, QByteArrayView section,
                       const QList<std::pair<QByteArray, QByteArray>> &entries);

} // namespace profile
