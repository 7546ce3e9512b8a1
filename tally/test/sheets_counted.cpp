/*
 * Brings one item file's counts into line with the sheets, however often it is asked to.
 * CountSheets reads which sheets the file has counted, sorts the differences into letters to
 * record, put back or take back, has ApplyAnswers change the counts, and writes the new section
 * last. The helpers turn the section's two keys into a SheetsCounted and back. If a step fails,
 * the content read at the start is written back.
 */
#include "test/sheets_counted.h"

#include "apply_answers.h"
#include "mRWINI.h"
#include "profile_format.h"

#include <QSet>

#include <algorithm>

namespace {

const QByteArray lastKey = "Last";
const QByteArray undoneKey = "Undone";

QByteArray undoneText(const QList<qint64> &undone) {
    QByteArrayList numbers;
    for (const qint64 number : undone)
        numbers << QByteArray::number(number);
    return numbers.join(',');
}

// Fields that are not numbers are skipped. Empty text splits into one empty field, which is
// skipped too, so a missing key gives an empty list.
QList<qint64> undoneNumbers(const QByteArray &text) {
    QList<qint64> numbers;
    for (const QByteArray &field : text.split(',')) {
        bool ok = false;
        const qint64 number = field.trimmed().toLongLong(&ok);
        if (ok)
            numbers << number;
    }
    return numbers;
}

QByteArray withSheetsCounted(QByteArrayView content, const SheetsCounted &counted) {
    QList<std::pair<QByteArray, QByteArray>> entries{{lastKey, QByteArray::number(counted.last)}};
    if (!counted.undone.isEmpty())
        entries.append({undoneKey, undoneText(counted.undone)});
    return profile::withSection(content, SheetsSection, entries);
}

} // namespace

std::optional<SheetsCounted> ReadSheetsCounted(QByteArrayView content) {
    const std::optional<QByteArray> last = profile::findValue(content, SheetsSection, lastKey);
    bool ok = false;
    SheetsCounted counted;
    // ok stays false when the key is missing, so a missing, unreadable or negative number all end
    // in nullopt below.
    counted.last = last ? last->trimmed().toLongLong(&ok) : 0;
    if (!ok || counted.last < 0)
        return std::nullopt;
    counted.undone =
        undoneNumbers(profile::findValue(content, SheetsSection, undoneKey).value_or(QByteArray()));
    return counted;
}

StoreStatus CountSheets(const QList<SheetRow> &rows, int item, qint64 countedBefore) {
    const std::optional<QByteArray> content = mRWINI::ReadIniFile();
    if (!content)
        return StoreStatus::of(StoreStatus::Code::System);
    const std::optional<SheetsCounted> kept = ReadSheetsCounted(*content);
    const SheetsCounted before = kept.value_or(SheetsCounted{countedBefore, {}});
    QSet<qint64> undone(before.undone.cbegin(), before.undone.cend());
    QString recorded;
    QString putBack;
    QString takenBack;
    for (const SheetRow &row : rows) {
        // at() requires every row to have an answer at item; a shorter row is not taken as blank
        // here.
        const QChar answer = row.answers.at(item);
        const bool counted = row.number <= before.last && !undone.contains(row.number);
        if (row.takenBack) {
            // A new row already taken back is listed too: Last will move past it, and unlisted it
            // would pass for counted. With Last=3, row 4 taken back gives Last=4 and Undone=4, and
            // no letter changes.
            if (counted || row.number > before.last)
                undone.insert(row.number);
            if (counted && answer != u' ')
                takenBack += answer;
        } else if (!counted) {
            undone.remove(row.number);
            // Kept apart because only letters counted for the first time may move the memory.
            if (answer != u' ')
                (row.number > before.last ? recorded : putBack) += answer;
        }
    }
    // Relies on rows being in order of number, so that the last has the highest. The maximum keeps
    // Last from going back when rows end earlier.
    SheetsCounted after{std::max(before.last, rows.isEmpty() ? 0 : rows.last().number),
                        QList<qint64>(undone.cbegin(), undone.cend())};
    // A QSet has no fixed order; sorted, the list can be compared with the one before and is
    // written in order.
    std::sort(after.undone.begin(), after.undone.end());
    // A file without a readable section goes on even when nothing differs, so that it gets one.
    if (kept && after == before)
        return StoreStatus();
    AppliedAnswers applied;
    if (!recorded.isEmpty() || !putBack.isEmpty())
        applied = ApplyAnswers(
            recorded + putBack, AnswerDirection::Record,
            [&recorded](const QString &memory) {
                return recorded.isEmpty() ? memory : MemoryAfter(memory, recorded);
            },
            // A test's groups come from its sheets' scores, never from the item files' group.
            AnswerGroup::None);
    // Runs only if recording went well. Should this second step fail, the first has already
    // changed the counts, which is why the old content is restored below.
    if (applied.status.ok() && !takenBack.isEmpty())
        applied = ApplyAnswers(
            takenBack, AnswerDirection::TakeBack, [](const QString &memory) { return memory; },
            AnswerGroup::None);
    if (!applied.status.ok()) {
        // All of it or nothing: the file as the change found it.
        mRWINI::WriteIniFile(*content);
        return applied.status;
    }
    // Read again because content still holds the counts from before ApplyAnswers.
    mRWINI::WriteIniFile(withSheetsCounted(*mRWINI::ReadIniFile(), after));
    return StoreStatus();
}
