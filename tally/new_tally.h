#pragma once

#include "store_status.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// The tally file as the first start leaves it: counts of A to D at 0, an empty last-five
// memory and an empty note.
QByteArray FirstRunContent();

// now as "YYYYMMDD-HHMMSS" ("20261222-093000"), the stamp in the names of archives and
// exported files.
QString FileTimeStamp(const QDateTime &now);

// The folder "归档" beside the tally file at tallyPath, where its archives go, out of the way of
// the item files (a later "第*.ini" does not name them).
QString ArchiveFolder(const QString &tallyPath);

// Where the tally file at tallyPath is archived at local time now:
// "归档/<base name>-YYYYMMDD-HHMMSS.ini" beside it ("归档/Sum-20261222-093000.ini"), with "-2",
// "-3", ... after it when that name is taken.
QString ArchivePath(const QString &tallyPath, const QDateTime &now);

// The files among files that are archives (in a "归档" folder, named as ArchivePath names them)
// of an item another of files names ("归档/第1题-20261224-040618.ini" beside "第1题.ini"), each
// with that item's file: a table of both counts the item twice.
QList<std::pair<QString, QString>> ArchivesNamedBesideTheirItem(const QStringList &files);

struct NewTallyResult {
    // Where the old tally went: the content the reset found first, then any content another
    // program wrote before the reset could be saved. Empty when nothing could be archived.
    QStringList archives;
    // Why the archive could not be written (or the tally file read).
    StoreStatus status;
};

// Starts a new tally: the tally as the file now holds it is written, durably and with the
// tally file's permission bits, to ArchivePath(tallyPath, now) (its folder made if missing), and
// only then the tally file is reset to FirstRunContent(), in one change of the profile store. When
// the batch that holds it finds that another program changed the file meanwhile, the change is made
// again: that content is archived too, under the next free name, before the reset, so no change of
// another program is overwritten unarchived. When an archive cannot be written (or the tally
// file read), nothing is reset and the reason is given. A shared file's archive and new tally
// are as ArchivedContent and NewTallyContent make them.
//
// The result is read once the batch that holds the call has closed; whether the reset was
// saved is that batch's outcome.
std::shared_ptr<const NewTallyResult> StartNewTally(const QString &tallyPath, const QDateTime &now);
