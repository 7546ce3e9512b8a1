#pragma once

#include <QString>

// A count as the tally file stores it: base-36 digits, read with 进制转换 (which also
// accepts small letters and full-width forms).
struct StoredCount {
    enum class Problem { None, NotANumeral, TooLarge };

    qint64 value = 0;
    Problem problem = Problem::None;
};

// The value of a stored count text; value is 0 when problem is not None. TooLarge means
// above 2,147,483,647, the largest count that can be recorded.
StoredCount ParseCountText(const QString &text);
