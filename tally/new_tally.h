#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The tally file as the first start leaves it: counts of A to D at 0, an empty last-five
// memory and an empty note.
QByteArray FirstRunContent();

// now as "YYYYMMDD-HHMMSS" ("20261222-093000"), the stamp in the names of archives and
// exported files.
QString FileTimeStamp(const QDateTime &now);

// Where the tally file at tallyPath is archived at local time now:
// "<base name>-YYYYMMDD-HHMMSS.ini" beside it ("Sum-20261222-093000.ini"), with "-2", "-3",
// ... after it when that name is taken.
QString ArchivePath(const QString &tallyPath, const QDateTime &now);

struct NewTallyResult {
    // Where the old tally went; empty when it could not be archived.
    QString archivePath;
    // Why the archive could not be written.
    QString reason;
};

// Starts a new tally: the tally as the file now holds it is written, durably, to
// ArchivePath(tallyPath, now), and only then the tally file is reset to FirstRunContent()
// (one change of the profile store). When the archive cannot be written (or the tally file
// read), nothing is reset and the reason is returned.
NewTallyResult StartNewTally(const QString &tallyPath, const QDateTime &now);
