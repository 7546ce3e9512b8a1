#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A paste of many sheets is recorded whole or not at all. Before its rows are appended to
// 答卷.csv they are written, with where they go, to a record beside it (".答卷.csv.zelvora-paste")
// by a replace through the fixed temporary name; the record is removed once the rows are in
// 答卷.csv. So a kill while the record is written leaves only its temporary file, and none of
// the paste is in 答卷.csv; a kill after it leaves the record, from which the next open
// finishes the append. Only the rows' append makes them sheets; the item files are brought to
// them after it, as for a typed sheet.

struct PasteRecord {
    // 答卷.csv's size before the paste: where its rows begin.
    qint64 offset = 0;
    // The bytes just before offset (up to 256): a 答卷.csv that does not hold them there is not
    // the file the paste went to.
    QByteArray before;
    qint64 sheets = 0;
    // The rows, each with its line end.
    QByteArray rows;

    bool operator==(const PasteRecord &) const = default;
};

// The record's path for 答卷.csv at csvPath.
QString PasteRecordPath(const QString &csvPath);

QByteArray PasteRecordContent(const PasteRecord &record);
// The record content holds; nothing for anything else (which no replace ever leaves).
std::optional<PasteRecord> ParsePasteRecord(const QByteArray &content);

// What the next open found of the last paste.
struct PasteOutcome {
    qint64 sheets = 0;
    // Every sheet of it is in 答卷.csv now (finished by the open, or before the kill); otherwise
    // none is.
    bool recorded = false;
};
