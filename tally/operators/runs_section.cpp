/*
 * Stores runs as key and value lines in one section of the tally file's text and reads them back.
 * RunText and RunOfText are a pair that must agree on field order, while entriesOf hands the raw
 * entries to both the readers and the rewriters. Because dropping and carrying over work on raw
 * entries, a value RunOfText cannot parse is skipped when listing runs, yet kept when the section
 * is rewritten unless its key is named.
 */
#include "operators/runs_section.h"

#include "mRWINI.h"
#include "profile_format.h"

#include <QUrl>

namespace {

// Must equal the number of fields RunText joins; RunOfText refuses a value with any other count.
constexpr int fieldCount = 17;

QByteArray millisecondsOf(const QDateTime &moment) {
    return QByteArray::number(moment.isValid() ? moment.toMSecsSinceEpoch() : 0);
}

// The section's keys and values in their order.
QList<std::pair<QByteArray, QByteArray>> entriesOf(const QByteArray &content) {
    QList<std::pair<QByteArray, QByteArray>> entries;
    const QByteArray section = profile::sectionText(content, RunsSection);
    const QList<QByteArray> lines = section.split('\n');
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray line = lines[n].trimmed();
        const qsizetype equals = line.indexOf('=');
        // An index of 0 means an empty key and -1 no equals sign; neither line is an entry.
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        // The value comes from findValue, not from this line, so a key on two lines yields two
        // entries with the same value.
        if (const std::optional<QByteArray> value = profile::findValue(content, RunsSection, key))
            entries.append({key, *value});
    }
    return entries;
}

} // namespace

QByteArray RunText(const RunFigures &figures) {
    // Percent-encoding turns a semicolon in a name into %3B, so the joined text splits back into
    // the same fields. A field's place is its only label, so moving one changes the meaning of
    // values already stored.
    const QList<QByteArray> fields{
        QByteArray::number(int(figures.mode)),
        QUrl::toPercentEncoding(figures.operatorName),
        QUrl::toPercentEncoding(figures.file),
        millisecondsOf(figures.start),
        millisecondsOf(figures.end),
        QByteArray::number(figures.activeSeconds),
        QByteArray::number(figures.pausedSeconds),
        QByteArray::number(figures.sheets),
        QByteArray::number(figures.answers),
        QByteArray::number(figures.keystrokes),
        QByteArray::number(figures.corrections),
        QByteArray::number(figures.verified),
        QByteArray::number(figures.mismatches),
        QByteArray::number(figures.entrySlips),
        QByteArray::number(figures.verifierSlips),
        QByteArray(figures.endedNormally ? "1" : "0"),
        QUrl::toPercentEncoding(figures.keyer),
    };
    return fields.join(';');
}

std::optional<RunFigures> RunOfText(const QByteArray &id, const QByteArray &text) {
    const QList<QByteArray> fields = text.split(';');
    if (fields.size() != fieldCount)
        return std::nullopt;
    QList<qint64> numbers;
    // Fields 1, 2 and 16 are the names and are left out, so from field 3 on the position in
    // numbers is two lower: field 15 becomes numbers[13].
    for (const qsizetype n : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        bool ok = false;
        numbers << fields[n].toLongLong(&ok);
        if (!ok || numbers.last() < 0)
            return std::nullopt;
    }
    // Checked before the cast to RunMode, since a larger number would match no enumerator; the
    // loop has already refused negatives.
    if (numbers[0] > int(RunMode::Verifying) || numbers[13] > 1)
        return std::nullopt;
    RunFigures figures;
    figures.id = QString::fromLatin1(id);
    figures.mode = RunMode(numbers[0]);
    figures.operatorName = QUrl::fromPercentEncoding(fields[1]);
    figures.file = QUrl::fromPercentEncoding(fields[2]);
    figures.start = QDateTime::fromMSecsSinceEpoch(numbers[1]);
    figures.end = QDateTime::fromMSecsSinceEpoch(numbers[2]);
    figures.activeSeconds = numbers[3];
    figures.pausedSeconds = numbers[4];
    figures.sheets = numbers[5];
    figures.answers = numbers[6];
    figures.keystrokes = numbers[7];
    figures.corrections = numbers[8];
    figures.verified = numbers[9];
    figures.mismatches = numbers[10];
    figures.entrySlips = numbers[11];
    figures.verifierSlips = numbers[12];
    figures.endedNormally = numbers[13] == 1;
    figures.keyer = QUrl::fromPercentEncoding(fields[16]);
    return figures;
}

void KeepRunInFile(const RunFigures &figures) {
    mRWINI::WriteIni(QString::fromLatin1(RunsSection), figures.id,
                     QString::fromLatin1(RunText(figures)));
}

QList<RunFigures> RunsInFile(const QByteArray &content) {
    QList<RunFigures> runs;
    for (const auto &[key, value] : entriesOf(content)) {
        if (const std::optional<RunFigures> run = RunOfText(key, value))
            runs << *run;
    }
    return runs;
}

void DropRunsFromFile(const QStringList &ids) {
    mRWINI::Change(0, [ids] {
        const std::optional<QByteArray> content = mRWINI::ReadIniFile();
        if (!content)
            return StoreStatus();
        QList<std::pair<QByteArray, QByteArray>> entries = entriesOf(*content);
        const qsizetype before = entries.size();
        entries.removeIf(
            [&ids](const auto &entry) { return ids.contains(QString::fromLatin1(entry.first)); });
        // With no id found the file is not written.
        if (entries.size() != before)
            mRWINI::WriteIniFile(profile::withSection(*content, RunsSection, entries));
        return StoreStatus();
    });
}

QByteArray WithRunsOf(const QByteArray &content, const QByteArray &newTally) {
    const QList<std::pair<QByteArray, QByteArray>> entries = entriesOf(content);
    // Without entries newTally goes back unchanged, so no empty section is added.
    return entries.isEmpty() ? newTally : profile::withSection(newTally, RunsSection, entries);
}

QByteArray WithoutRuns(const QByteArray &content) {
    return profile::withoutSection(content, RunsSection);
}
