#include "note_encoding.h"

#include "legacy_text.h"

namespace {

constexpr QChar wordJoiner(0x2060);

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The index of the first character after the U+2060s that start at from.
qsizetype afterJoiners(const QString &text, qsizetype from) {
    while (from < text.size() && text[from] == wordJoiner)
        ++from;
    return from;
}

} // namespace

QString EncodeNote(const QString &text) {
    QString encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (isLineBreak(c)) {
            encoded += u"\\n";
            continue;
        }
        encoded += c;
        // The joiner keeps a typed backslash and n from reading back as a line break.
        const qsizetype next = afterJoiners(text, i + 1);
        if (c == u'\\' && next < text.size() && text[next] == u'n')
            encoded += wordJoiner;
    }
    return encoded;
}

QString DecodeNote(const QString &stored, QStringView lineBreak) {
    QString decoded;
    decoded.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        const qsizetype next = afterJoiners(stored, i + 1);
        if (c != u'\\' || next >= stored.size() || stored[next] != u'n') {
            decoded += c;
        } else if (next == i + 1) {
            decoded += lineBreak;
            i = next;
        } else {
            // One joiner of the run was added when the note was stored.
            decoded += c;
            i += 1;
        }
    }
    return decoded;
}

StoredNote DecodeStoredNote(const QByteArray &stored, QStringView lineBreak) {
    if (IsValidUtf8(stored))
        return {DecodeNote(QString::fromUtf8(stored), lineBreak), true};
    if (const std::optional<QString> legacy = DecodeGb18030(stored))
        return {DecodeNote(*legacy, lineBreak), true};
    return {DecodeNote(QString::fromUtf8(stored), lineBreak), false};
}
