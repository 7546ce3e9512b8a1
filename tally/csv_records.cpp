/*
 * Reads CSV text one record at a time, writes single fields and brings a file's bytes to UTF-8. A
 * caller starts ReadCsvRecord at 0 and continues from the returned next until nothing comes back.
 * Odd quoting does not stop the reading; it marks the record as malformed.
 */
#include "csv_records.h"

#include "legacy_text.h"

#include <algorithm>

std::optional<CsvRecord> ReadCsvRecord(const QByteArray &text, qsizetype from) {
    const qsizetype size = text.size();
    if (from >= size)
        return std::nullopt;
    CsvRecord record;
    qsizetype at = from;
    for (;;) {
        CsvField field;
        field.start = at;
        if (at < size && text[at] == '"') {
            ++at;
            bool closed = false;
            while (at < size) {
                const qsizetype quote = text.indexOf('"', at);
                if (quote < 0) {
                    field.value += text.mid(at);
                    at = size;
                    break;
                }
                field.value += text.mid(at, quote - at);
                at = quote + 1;
                // A doubled quote stands for one quote inside the field, so "a""b" has the value
                // a"b.
                if (at < size && text[at] == '"') {
                    field.value += '"';
                    ++at;
                    continue;
                }
                closed = true;
                break;
            }
            // start and end span the raw text with its quotes, while value holds the decoded text.
            field.end = at;
            // An unclosed quote takes the rest of the text, line breaks included, into this field,
            // and the record returns without being marked as ended.
            if (!closed) {
                record.fields << field;
                record.next = size;
                return record;
            }
            const bool lineEnd =
                at < size &&
                (text[at] == '\n' || (text[at] == '\r' && at + 1 < size && text[at + 1] == '\n'));
            if (at < size && text[at] != ',' && !lineEnd)
                record.malformed = true;
        } else {
            while (at < size && text[at] != ',' && text[at] != '\n') {
                if (text[at] == '"')
                    record.malformed = true;
                ++at;
            }
            // The carriage return of a CRLF belongs to the line break, not to the field. Checking
            // against start keeps an empty field from looking at the byte before it.
            field.end = at < size && text[at] == '\n' && at > field.start && text[at - 1] == '\r'
                            ? at - 1
                            : at;
            field.value = text.mid(field.start, field.end - field.start);
        }
        record.fields << field;
        // Text after a closing quote, up to the separator, belongs to no field.
        while (at < size && text[at] != ',' && text[at] != '\n')
            ++at;
        if (at >= size) {
            record.next = size;
            return record;
        }
        if (text[at] == '\n') {
            record.ended = true;
            record.next = at + 1;
            return record;
        }
        // Past a comma another field always follows, so "a," gives two fields, the second one
        // empty.
        ++at;
    }
}

// Quotes the field only where a separator, quote or line break demands it, and doubles the quotes
// inside.
QByteArray CsvFieldText(const QByteArray &value) {
    if (!value.contains(',') && !value.contains('"') && !value.contains('\n') &&
        !value.contains('\r'))
        return value;
    return '"' + QByteArray(value).replace("\"", "\"\"") + '"';
}

bool IsBlankRecord(const CsvRecord &record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const CsvField &field) { return field.value.trimmed().isEmpty(); });
}

std::optional<QByteArray> CsvTextAsUtf8(const QByteArray &content) {
    const QByteArray mark = "\xEF\xBB\xBF";
    if (content.startsWith(mark))
        return content.mid(mark.size());
    // UTF-8 is tried before GB18030, because many UTF-8 byte sequences would also decode as
    // GB18030, into wrong characters.
    if (IsValidUtf8(content))
        return content;
    if (const std::optional<QString> decoded = DecodeGb18030(content))
        return decoded->toUtf8();
    return std::nullopt;
}
