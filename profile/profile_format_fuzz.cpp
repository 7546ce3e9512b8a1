// Fuzz target: writing a value into any file content and reading it back gives the value,
// the write touches at most one existing line, and every other key reads as before.

#include "profile_format.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

QByteArray sectionName(FuzzedDataProvider &input) {
    const std::string letters = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(1, 6));
    QByteArray name;
    for (const char c : letters)
        name += char('A' + (static_cast<unsigned char>(c) % 52) % 26 +
                     ((static_cast<unsigned char>(c) % 52) >= 26 ? 'a' - 'A' : 0));
    return name.isEmpty() ? QByteArray("S") : name;
}

// A key as the program writes them: one character from "@" to "~", or a word.
QByteArray keyName(FuzzedDataProvider &input) {
    if (input.ConsumeBool())
        return QByteArray(1, char(input.ConsumeIntegralInRange<int>(0x40, 0x7E)));
    return sectionName(input);
}

QByteArray value(FuzzedDataProvider &input) {
    QByteArray bytes = QByteArray::fromStdString(input.ConsumeRandomLengthString(64));
    bytes.replace('\r', ' ').replace('\n', ' ').replace('\0', ' ');
    return bytes;
}

bool sameName(const QByteArray &a, const QByteArray &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QByteArray section = sectionName(input);
    const QByteArray key = keyName(input);
    const QByteArray written = value(input);
    const QByteArray otherSection = input.ConsumeBool() ? section : sectionName(input);
    const QByteArray otherKey = keyName(input);
    const QByteArray content = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const QByteArray after = profile::withValue(content, section, key, written);
    require(profile::findValue(after, section, key) == written);

    // The bytes that changed lie within one line of the old content.
    qsizetype prefix = 0;
    while (prefix < content.size() && prefix < after.size() && content[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < content.size() - prefix && suffix < after.size() - prefix &&
           content[content.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArray removed = content.mid(prefix, content.size() - prefix - suffix);
    require(!removed.contains('\n') && !removed.contains('\r'));

    if (!sameName(otherSection, section) || !sameName(otherKey, key))
        require(profile::findValue(after, otherSection, otherKey) ==
                profile::findValue(content, otherSection, otherKey));
    return 0;
}
