#pragma once

#include "tally_read.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The records of a CSV file as spreadsheets write them (RFC 4180): fields separated by commas,
// a record ended by LF or CR LF, a field in double quotes holding commas, line ends and quotes
// doubled. Read byte by byte, so that a field's place in the file is known and the file can
// be rewritten keeping every other byte.

struct CsvField {
    // The field's text, unquoted.
    QByteArray value;
    // Where the field stands in the file, its quotes included: [start, end).
    qsizetype start = 0;
    qsizetype end = 0;
};

struct CsvRecord {
    QList<CsvField> fields;
    // Whether the record ends with its line end; a last record without one was cut short
    // (its last field may be so too).
    bool ended = false;
    // A quote where none may stand (inside a field without quotes, or text after a closing
    // quote): the record is no CSV.
    bool malformed = false;
    // Where the next record begins.
    qsizetype next = 0;
};

// The record of text that begins at from; nothing at the end of text.
std::optional<CsvRecord> ReadCsvRecord(const QByteArray &text, qsizetype from);

// value as a field: quoted, with its quotes doubled, where it holds a comma, a quote or a
// line end.
QByteArray CsvFieldText(const QByteArray &value);

// Whether every field of record is blank: a spreadsheet's row of empty cells.
bool IsBlankRecord(const CsvRecord &record);

// The file at path (up to maxSize bytes) parsed by parse, for a Read that has a status and a
// failure as TallyRead does: a file that cannot be read gives a Read of that status alone.
template <typename Read>
Read ReadCsvFile(const QString &path, qint64 maxSize, Read (*parse)(const QByteArray &content)) {
    const TallyRead file = ReadTallyFile(path, maxSize);
    if (file.status == TallyRead::Status::Read)
        return parse(file.content);
    Read read;
    read.status = file.status;
    read.failure = file.failure;
    return read;
}

// A spreadsheet's CSV text as UTF-8: without its byte-order mark, or decoded from GB18030 (the
// ANSI of Chinese Windows) where it is not UTF-8; nothing when it is neither.
std::optional<QByteArray> CsvTextAsUtf8(const QByteArray &content);
