#include "legacy_text.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace {

// bytes converted from one encoding to another by iconv; nothing when they are not valid in
// from (a cut-off sequence at the end included) or cannot be written in to.
std::optional<QByteArray> convert(const char *to, const char *from, QByteArrayView bytes) {
    const iconv_t converter = ::iconv_open(to, from);
    if (converter == iconv_t(-1))
        return std::nullopt;
    // No character of UTF-8 or GB18030 takes more than four bytes in the other.
    QByteArray converted(bytes.size() * 4 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *out = converted.data();
    size_t outLeft = size_t(converted.size());
    const bool ok = ::iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) &&
                    ::iconv(converter, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    ::iconv_close(converter);
    if (!ok || inLeft != 0)
        return std::nullopt;
    converted.truncate(out - converted.data());
    return converted;
}

} // namespace

std::optional<QString> DecodeGb18030(QByteArrayView bytes) {
    const std::optional<QByteArray> utf8 = convert("UTF-8", "GB18030", bytes);
    return utf8 ? std::optional<QString>(QString::fromUtf8(*utf8)) : std::nullopt;
}

QByteArray EncodeGb18030(const QString &text) {
    return convert("GB18030", "UTF-8", text.toUtf8()).value_or(QByteArray());
}

bool IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // it.
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}
