/*
 * Reads and edits the hand-counted answer groups kept in a section of the tally file. The reading
 * functions work on content passed in and touch no file. CountInGroup and SetCurrentGroup fetch
 * the content from the store, change it in memory and write it back whole, so they belong inside a
 * change of that store. ReadGroupCounts needs both groups' counts to be present, which is why
 * setting a group creates both.
 */
#include "groups/groups_section.h"

#include "mRWINI.h"
#include "profile_format.h"

#include <algorithm>

namespace {

// The largest count a tally records: larger ones (a hand edit) are not counts, so that no sum of
// them can wrap.
constexpr qint64 MaxGroupCount = 2147483647;

// Reads up to four fields by position. Missing or unusable ones become 0 and further ones are
// ignored: "39,x,-1" gives 39, 0, 0, 0.
std::array<qint64, 4> countsOf(const QByteArray &text) {
    std::array<qint64, 4> counts{};
    const QList<QByteArray> fields = text.split(',');
    for (qsizetype n = 0; n < 4 && n < fields.size(); ++n) {
        bool ok = false;
        const qint64 count = fields[n].trimmed().toLongLong(&ok);
        counts[size_t(n)] = ok && count > 0 && count <= MaxGroupCount ? count : 0;
    }
    return counts;
}

// An absent key is read as empty text, which fails to parse and so ends as no size, just like 0, a
// negative number or one above the limit.
std::optional<qint64> sizeOf(QByteArrayView content, QByteArrayView key) {
    bool ok = false;
    const qint64 size =
        profile::findValue(content, GroupsSection, key).value_or("").trimmed().toLongLong(&ok);
    return ok && size > 0 && size <= MaxGroupCount ? std::optional<qint64>(size) : std::nullopt;
}

// The inverse of countsOf: 39, 2, 1, 2 becomes "39,2,1,2".
QByteArray countsText(const std::array<qint64, 4> &counts) {
    QByteArrayList fields;
    for (const qint64 count : counts)
        fields << QByteArray::number(count);
    return fields.join(',');
}

// content without key in the section, its other entries kept in order.
QByteArray withoutKey(const QByteArray &content, QByteArrayView key) {
    QList<std::pair<QByteArray, QByteArray>> entries;
    // Only names in this list are carried over to the rebuilt section, and in this order, so a key
    // newly added to the section belongs here as well.
    for (const QByteArray &name : {QByteArray("Current"), QByteArray("Upper"), QByteArray("Lower"),
                                   QByteArray("UpperSize"), QByteArray("LowerSize")}) {
        if (name == key)
            continue;
        if (const std::optional<QByteArray> value =
                profile::findValue(content, GroupsSection, name))
            entries.append({name, *value});
    }
    return profile::withSection(content, GroupsSection, entries);
}

} // namespace

AnswerGroup CurrentGroup(QByteArrayView content) {
    return GroupOfKeyword(
        profile::findValue(content, GroupsSection, "Current").value_or("").trimmed());
}

QByteArray GroupKeyword(AnswerGroup group) {
    return group == AnswerGroup::Upper   ? QByteArray("Upper")
           : group == AnswerGroup::Lower ? QByteArray("Lower")
                                         : QByteArray();
}

// Matches the exact spelling that GroupKeyword writes, case included: "upper" is None.
AnswerGroup GroupOfKeyword(QByteArrayView keyword) {
    return keyword == "Upper"   ? AnswerGroup::Upper
           : keyword == "Lower" ? AnswerGroup::Lower
                                : AnswerGroup::None;
}

QString GroupName(AnswerGroup group) {
    switch (group) {
    case AnswerGroup::Upper:
        return QStringLiteral("高分组");
    case AnswerGroup::Lower:
        return QStringLiteral("低分组");
    case AnswerGroup::None:
        break;
    }
    return QStringLiteral("不分组");
}

// Letters must be A to D, since each is turned straight into an index of the four counts. A letter
// that occurs twice counts twice: recording "AAB" on 39,2,1,2 gives 41,3,1,2.
void CountInGroup(AnswerGroup group, const QString &letters, bool record) {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content || group == AnswerGroup::None || letters.isEmpty())
        return;
    const QByteArray key = GroupKeyword(group);
    // A group without an entry starts from four zeros. All four counts are written back, so a
    // field that could not be read is stored as 0 from then on.
    std::array<qint64, 4> counts =
        countsOf(profile::findValue(*content, GroupsSection, key).value_or(""));
    for (const QChar letter : letters) {
        qint64 &count = counts[size_t(letter.unicode() - u'A')];
        count = record ? count + 1 : std::max<qint64>(0, count - 1);
    }
    mRWINI::WriteIniFile(profile::withValue(*content, GroupsSection, key, countsText(counts)));
}

void SetCurrentGroup(AnswerGroup group, std::optional<qint64> size) {
    std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content)
        return;
    // For None the size is ignored, and the file is written only if there is a "Current" to
    // remove.
    if (group == AnswerGroup::None) {
        if (profile::findValue(*content, GroupsSection, "Current"))
            mRWINI::WriteIniFile(withoutKey(*content, "Current"));
        return;
    }
    // Both entries are made whichever group is set, because ReadGroupCounts returns nothing while
    // one is missing. Counts already there are left alone.
    for (const QByteArray &key : {QByteArray("Upper"), QByteArray("Lower")}) {
        if (!profile::findValue(*content, GroupsSection, key))
            content = profile::withValue(*content, GroupsSection, key, "0,0,0,0");
    }
    content = profile::withValue(*content, GroupsSection, "Current", GroupKeyword(group));
    const QByteArray sizeKey = GroupKeyword(group) + "Size";
    // Three cases: a positive size is stored, 0 or less removes the entry, and no size at all
    // leaves the stored one as it was.
    if (size && *size > 0)
        content = profile::withValue(*content, GroupsSection, sizeKey, QByteArray::number(*size));
    else if (size)
        content = withoutKey(*content, sizeKey);
    // The edits above change only the copy in memory, so the file gets them in a single write.
    mRWINI::WriteIniFile(*content);
}

QString GroupLineText(AnswerGroup group, const std::optional<GroupCounts> &counts) {
    if (group == AnswerGroup::None)
        return QString();
    const bool upper = group == AnswerGroup::Upper;
    // Without counts the line still appears, with 0 recorded.
    const std::array<qint64, 4> letters =
        counts ? (upper ? counts->upper : counts->lower) : std::array<qint64, 4>{};
    // Counts that were read are at most 2147483647 each, so the sum of four fits easily in 64
    // bits.
    const qint64 recorded = letters[0] + letters[1] + letters[2] + letters[3];
    const std::optional<qint64> size =
        counts ? (upper ? counts->upperSize : counts->lowerSize) : std::nullopt;
    return size ? QStringLiteral("分组：%1（已录 %2 / %3 张）")
                      .arg(GroupName(group))
                      .arg(recorded)
                      .arg(*size)
                : QStringLiteral("分组：%1（已录 %2 张）").arg(GroupName(group)).arg(recorded);
}

std::optional<GroupCounts> ReadGroupCounts(QByteArrayView content) {
    const std::optional<QByteArray> upper = profile::findValue(content, GroupsSection, "Upper");
    const std::optional<QByteArray> lower = profile::findValue(content, GroupsSection, "Lower");
    if (!upper || !lower)
        return std::nullopt;
    // Sizes are optional by themselves: a missing one leaves the counts valid.
    return GroupCounts{countsOf(*upper), countsOf(*lower), sizeOf(content, "UpperSize"),
                       sizeOf(content, "LowerSize")};
}
