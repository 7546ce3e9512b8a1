/*
 * Reads the hand-counted groups out of a tally's content. Bad or missing numbers are softened to 0
 * or to no size, but a missing "Upper" or "Lower" key gives no result at all.
 */
#include "groups_section.h"

#include "profile_format.h"

namespace {

std::array<qint64, 4> countsOf(const QByteArray &text) {
    std::array<qint64, 4> counts{};
    const QList<QByteArray> fields = text.split(',');
    // Fields past the fourth are ignored and missing ones stay 0, so "1,2" gives 1, 2, 0, 0.
    for (qsizetype n = 0; n < 4 && n < fields.size(); ++n) {
        bool ok = false;
        const qint64 count = fields[n].trimmed().toLongLong(&ok);
        counts[size_t(n)] = ok && count > 0 ? count : 0;
    }
    return counts;
}

std::optional<qint64> sizeOf(QByteArrayView content, QByteArrayView key) {
    bool ok = false;
    // A missing key is read as empty text, which does not parse, so it ends as no size just like 0
    // or junk.
    const qint64 size =
        profile::findValue(content, GroupsSection, key).value_or("").trimmed().toLongLong(&ok);
    return ok && size > 0 ? std::optional<qint64>(size) : std::nullopt;
}

} // namespace

std::optional<GroupCounts> ReadGroupCounts(QByteArrayView content) {
    const std::optional<QByteArray> upper = profile::findValue(content, GroupsSection, "Upper");
    const std::optional<QByteArray> lower = profile::findValue(content, GroupsSection, "Lower");
    if (!upper || !lower)
        return std::nullopt;
    return GroupCounts{countsOf(*upper), countsOf(*lower), sizeOf(content, "UpperSize"),
                       sizeOf(content, "LowerSize")};
}
