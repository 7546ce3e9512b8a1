#include "note_encoding.h"

#include "legacy_text.h"

QString EncodeNote(const QString &text) {
    QString encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            encoded += u"\\n";
        else
            encoded += c;
    }
    return encoded;
}

QString DecodeNote(const QString &stored, QStringView lineBreak) {
    QString decoded = stored;
    return decoded.replace(QStringLiteral("\\n"), lineBreak.toString());
}

StoredNote DecodeStoredNote(const QByteArray &stored, QStringView lineBreak) {
    if (IsValidUtf8(stored))
        return {DecodeNote(QString::fromUtf8(stored), lineBreak), true};
    if (const std::optional<QString> legacy = DecodeGb18030(stored))
        return {DecodeNote(*legacy, lineBreak), true};
    return {DecodeNote(QString::fromUtf8(stored), lineBreak), false};
}
