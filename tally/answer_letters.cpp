/*
 * Maps typed characters to answer letters in two steps: full-width forms are narrowed to ASCII,
 * then either case or a digit becomes A to D.
 */
#include "answer_letters.h"

QChar NarrowAnswer(QChar typed) {
    const char16_t code = typed.unicode();
    // These full-width forms lie 0xFEE0 above their ASCII ones: U+FF21 becomes U+0041, A.
    if ((code >= u'Ａ' && code <= u'Ｄ') || (code >= u'ａ' && code <= u'ｄ') ||
        (code >= u'１' && code <= u'４'))
        return QChar(char16_t(code - 0xFEE0));
    return typed;
}

QChar TypedAnswer(QChar typed) {
    const char16_t code = NarrowAnswer(typed).unicode();
    if (code >= u'A' && code <= u'D')
        return QChar(code);
    if (code >= u'a' && code <= u'd')
        return QChar(char16_t(code - u'a' + u'A'));
    if (code >= u'1' && code <= u'4')
        return QChar(char16_t(code - u'1' + u'A'));
    return {};
}
