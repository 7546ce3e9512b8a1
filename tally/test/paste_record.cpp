/*
 * Turns a paste record into bytes and back, and names the file that holds it. The bytes are a
 * heading, three key=value lines in fixed order, an empty line and the rows unchanged; parsing
 * demands that layout and checks the rows against the sheet count.
 */
#include "test/paste_record.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray heading = "Zelvora paste\n";

// "offset=120" with the key "offset=" gives 120; another key, a negative number or text that is no
// number gives nothing.
std::optional<qint64> numberAfter(const QByteArray &line, const QByteArray &key) {
    if (!line.startsWith(key))
        return std::nullopt;
    bool ok = false;
    const qint64 value = line.mid(key.size()).toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString PasteRecordPath(const QString &csvPath) {
    const QFileInfo csv(csvPath);
    return csv.dir().filePath(QStringLiteral(".%1.zelvora-paste").arg(csv.fileName()));
}

QByteArray PasteRecordContent(const PasteRecord &record) {
    // before is written in hex because its raw bytes may hold line ends, which would split the
    // fields wrongly.
    return heading + "offset=" + QByteArray::number(record.offset) +
           "\nbefore=" + record.before.toHex() + "\nsheets=" + QByteArray::number(record.sheets) +
           "\n\n" + record.rows;
}

std::optional<PasteRecord> ParsePasteRecord(const QByteArray &content) {
    if (!content.startsWith(heading))
        return std::nullopt;
    const qsizetype end = content.indexOf("\n\n", heading.size());
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = content.mid(heading.size(), end - heading.size()).split('\n');
    if (lines.size() != 3 || !lines[1].startsWith("before="))
        return std::nullopt;
    const std::optional<qint64> offset = numberAfter(lines[0], "offset=");
    const QByteArray before = QByteArray::fromHex(lines[1].mid(7));
    const std::optional<qint64> sheets = numberAfter(lines[2], "sheets=");
    const QByteArray rows = content.mid(end + 2);
    // sheets=2 needs exactly two line ends, the second closing the content. The optionals are
    // tested first, as *sheets is read after them.
    if (!offset || !sheets || *sheets == 0 || rows.count('\n') != *sheets || !rows.endsWith('\n'))
        return std::nullopt;
    return PasteRecord{*offset, before, *sheets, rows};
}
