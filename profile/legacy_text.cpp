/*
 * Turns GB18030 bytes into a string by way of iconv and UTF-8, and checks UTF-8 with Qt's decoder;
 * both judge the input as a whole and give no partial result.
 */
#include "legacy_text.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

std::optional<QString> DecodeGb18030(QByteArrayView bytes) {
    const iconv_t converter = ::iconv_open("UTF-8", "GB18030");
    if (converter == iconv_t(-1))
        return std::nullopt;
    // A GB18030 character is at most four bytes, and none takes more than four in UTF-8.
    QByteArray utf8(bytes.size() * 4 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    // The second call, without input, flushes what iconv may still hold for the last character.
    const bool ok = ::iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) &&
                    ::iconv(converter, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    ::iconv_close(converter);
    if (!ok || inLeft != 0)
        return std::nullopt;
    utf8.truncate(out - utf8.data());
    return QString::fromUtf8(utf8);
}

bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // it.
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}
