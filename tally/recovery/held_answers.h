#pragma once

#include "groups/groups_section.h"
#include "store_status.h"
#include "tally_read.h"

#include <QDateTime>
#include <QString>

// Answers whose save failed, kept in memory until they can be saved: their letters in the
// order they were recorded, whether the note's save failed too, and the file as the first
// failing save found it. Held answers go into the file by themselves only while it still holds
// those bytes (the usual case: it was read-only, the disk full, the folder gone); once another
// program has changed it, the operator decides.
struct HeldAnswers {
    QString letters;
    bool noteUnsaved = false;
    TallyRead startedFrom;
    QDateTime firstFailure;
    // The id of the recovery entry that keeps them on disk, once written (see RecoveryKeeper):
    // the save that records them marks it recorded (see MarkEntryRecorded).
    QString entryId;

    bool isEmpty() const { return letters.isEmpty() && !noteUnsaved; }
};

// Records letters, answers in order, as AddSum would record each of them, in one change of the
// profile store: each letter's count goes up by its number of answers and "LastChoices" gains
// the last five, and an open stack of sheets counts them. Every count is checked first, so either
// all the answers go in or none: returns CountNotANumeral, CountTooLarge or CountAtLimit (detail is
// the count) for the first letter whose count cannot take them, and NotALetter for a letter AddSum
// does not record.
// They count in group where it is given, otherwise in the file's current group (see
// ApplyAnswers).
StoreStatus RecordAnswers(const QString &letters, std::optional<AnswerGroup> group = std::nullopt);
