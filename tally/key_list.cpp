/*
 * Turns a typed list of answer keys into one key per item and back into text. Reading narrows
 * full-width characters first, so that one test for a comma decides between a letter and a field
 * per item; the first piece NormalizeKey refuses ends the reading and is returned instead of the
 * list. Writing chooses the form by the longest key.
 */
#include "key_list.h"

#include "answer_key.h"

#include <algorithm>

namespace {

// text with full-width forms (an input method's Ａ, １, "，", "－", the ideographic space) as
// their ASCII letters, digits and marks.
QString halfWidth(const QString &text) {
    QString half = text;
    for (QChar &c : half) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c == u'\u3000')
            c = u' ';
    }
    return half;
}

} // namespace

std::variant<QStringList, QString> ReadKeyList(const QString &typed) {
    const QString text = halfWidth(typed);
    const bool fields = text.contains(u',');
    // The comma split keeps empty fields, so "B,,D" is refused at its middle piece and D never
    // moves up to the second item. Splitting at an empty separator adds empty strings at both
    // ends, which have to be skipped.
    const QStringList pieces =
        fields ? text.split(u',') : text.split(QString(), Qt::SkipEmptyParts);
    QStringList keys;
    for (const QString &piece : pieces) {
        const QString trimmed = fields ? piece.trimmed() : piece;
        if (trimmed == QStringLiteral("-") || (!fields && trimmed == QStringLiteral(" "))) {
            keys << QString();
            continue;
        }
        const std::optional<QString> key = NormalizeKey(trimmed);
        if (!key)
            return piece;
        keys << *key;
    }
    return keys;
}

QString KeyListText(const QStringList &keys) {
    const bool letters =
        std::all_of(keys.cbegin(), keys.cend(), [](const QString &key) { return key.size() <= 1; });
    QStringList shown;
    for (const QString &key : keys)
        shown << (key.isEmpty() ? QStringLiteral("-") : key);
    return shown.join(letters ? QString() : QStringLiteral(","));
}
