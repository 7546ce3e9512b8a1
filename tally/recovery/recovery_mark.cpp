/*
 * Stores the id of one entry in a section of the tally's content, takes that section out again,
 * and picks from a list the entries whose id the content names.
 */
#include "recovery/recovery_mark.h"

#include "mRWINI.h"
#include "profile_format.h"

namespace {

const QByteArray key = "Recorded";

} // namespace

void MarkEntryRecorded(const QString &entryId) {
    if (entryId.isEmpty())
        return;
    if (const std::optional<QByteArray> content = mRWINI::ReadIniFile())
        mRWINI::WriteIniFile(
            profile::withValue(*content, RecoveryMarkSection, key, entryId.toUtf8()));
}

void DropRecoveryMark() {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (content && !profile::sectionText(*content, RecoveryMarkSection).isEmpty())
        mRWINI::WriteIniFile(profile::withoutSection(*content, RecoveryMarkSection));
}

QList<RecoveryEntry> RecordedEntries(const QList<RecoveryEntry> &entries,
                                     const QByteArray &content) {
    const std::optional<QByteArray> marked = profile::findValue(content, RecoveryMarkSection, key);
    QList<RecoveryEntry> recorded;
    if (!marked)
        return recorded;
    for (const RecoveryEntry &entry : entries) {
        // The check for an empty id comes first because a Recorded key with no value would
        // otherwise equal it, and answers that were never recorded would count as recorded.
        if (!entry.id.isEmpty() && entry.id.toUtf8() == *marked)
            recorded << entry;
    }
    return recorded;
}
