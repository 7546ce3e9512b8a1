/*
 * Turns base-36 text into a number by way of decimal text ("1Z" becomes "71"), reporting an
 * overflow exception as TooLarge.
 */
#include "count_text.h"

#include "radix.h"

StoredCount ParseCountText(const QString &text) {
    try {
        bool ok = false;
        const qint64 value = 进制转换(text, 36, 10).toLongLong(&ok);
        if (ok)
            return {value, StoredCount::Problem::None};
        return {0, StoredCount::Problem::NotANumeral};
    } catch (const RadixOverflow &) {
        return {0, StoredCount::Problem::TooLarge};
    }
}
