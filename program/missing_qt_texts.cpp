/*
 * Looks up a small fixed table by exact context and source text, ignoring the disambiguation and
 * the count.
 */
#include "missing_qt_texts.h"

#include <cstring>

namespace {

struct Text {
    const char *context;
    const char *source;
    const char16_t *chinese;
};

// The file dialog's kinds of entry (its detail view and tooltips).
constexpr Text texts[] = {
    {"QAbstractFileIconProvider", "Folder", u"文件夹"},
    {"QAbstractFileIconProvider", "Drive", u"驱动器"},
    {"QAbstractFileIconProvider", "File", u"文件"},
};

} // namespace

QString MissingQtTexts::translate(const char *context, const char *sourceText, const char *,
                                  int) const {
    if (!context || !sourceText)
        return QString();
    for (const Text &text : texts) {
        if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
            return QString::fromUtf16(text.chinese);
    }
    // A null string tells Qt that this translator has no answer, so it goes on to the others and
    // finally to the source text.
    return QString();
}
