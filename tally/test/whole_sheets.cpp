#include "test/whole_sheets.h"

#include "file_append.h"
#include "file_replace.h"
#include "mRWINI.h"
#include "new_tally.h"
#include "shared/shared_setting.h"
#include "tally_read.h"
#include "test/sheets_counted.h"

#include <QDir>

namespace {

using Refusal = WholeSheets::Opening::Refusal;

WholeSheets::Opening refused(Refusal refusal, const QString &path, StoreStatus status = {}) {
    WholeSheets::Opening opening;
    opening.refusal = refusal;
    opening.path = path;
    opening.status = status;
    return opening;
}

// The sheet's answers as a row holds them: a character per item, A to D or a space.
QString rowAnswers(const QString &sheet, int items) {
    QString answers = sheet.left(items).leftJustified(items, u' ');
    for (QChar &answer : answers) {
        if (answer < u'A' || answer > u'D')
            answer = u' ';
    }
    return answers;
}

} // namespace

WholeSheets::WholeSheets(const QString &folder, int items)
    : folder_(folder)
    , items_(items) {
    for (int item = 0; item < items; ++item)
        stores_.push_back(std::make_unique<TallyStore>(ItemPath(folder, item)));
}

WholeSheets::~WholeSheets() = default;

QString WholeSheets::ItemPath(const QString &folder, int item) {
    return QDir(folder).filePath(QStringLiteral("第%1题.ini").arg(item + 1));
}

qint64 WholeSheets::lastNumber() const {
    return rows_.isEmpty() ? 0 : rows_.last().number;
}

WholeSheets::Opening WholeSheets::look() {
    const QString csv = AnswerSheetsPath(folder_);
    const TallyRead read = ReadTallyFile(csv);
    if (read.status == TallyRead::Status::Failed)
        return refused(Refusal::Unreadable, csv, read.failure);
    Opening opening;
    csvMissing_ = read.status == TallyRead::Status::Missing;
    if (read.status == TallyRead::Status::Read) {
        const ParsedAnswerSheets parsed = ParseAnswerSheets(read.content);
        if (!parsed.sheets) {
            opening = refused(Refusal::BadLine, csv);
            opening.line = parsed.badLine;
            return opening;
        }
        if (parsed.sheets->items != items_) {
            opening = refused(Refusal::ItemsDiffer, csv);
            opening.items = parsed.sheets->items;
            return opening;
        }
        rows_ = parsed.sheets->rows;
        size_ = parsed.sheets->wholeSize;
        opening.tornSheet = parsed.sheets->torn;
    }
    for (int item = 0; item < items_; ++item) {
        const TallyRead file = ReadTallyFile(itemPath(item));
        if (file.status == TallyRead::Status::Failed)
            return refused(Refusal::Unreadable, itemPath(item), file.failure);
        if (ReadSharedSetting(file.content))
            return refused(Refusal::Shared, itemPath(item));
        if (const std::optional<SheetCountedWithoutRow> missing =
                FindSheetCountedWithoutRow(file.content, rows_)) {
            opening = refused(Refusal::SheetMissing, itemPath(item));
            opening.missing = *missing;
            return opening;
        }
    }
    return opening;
}

WholeSheets::Opening WholeSheets::open() {
    const Opening opening = look();
    if (!opening.opened())
        return opening;
    const QString csv = AnswerSheetsPath(folder_);
    if (csvMissing_) {
        const QByteArray header = AnswerSheetsHeader(items_);
        const ReplaceResult made = ReplaceFileContent(csv, header);
        if (!made.replaced())
            return refused(Refusal::Unreadable, csv, made.status);
        size_ = header.size();
    } else if (opening.tornSheet) {
        // The torn row was never recorded; should the cut fail, the next append writes over it.
        (void)TruncateFile(csv, size_);
    }
    countedBefore_ = lastNumber();
    bringAll();
    return opening;
}

WholeSheets::Recording WholeSheets::record(const QStringList &sheets) {
    Recording recording;
    QList<SheetRow> added;
    QByteArray lines;
    for (const QString &sheet : sheets) {
        added << SheetRow{lastNumber() + added.size() + 1, rowAnswers(sheet, items_), false};
        lines += AnswerSheetLine(added.last());
    }
    recording.status = AppendFileContent(AnswerSheetsPath(folder_), size_, lines);
    if (!recording.status.ok())
        return recording;
    size_ += lines.size();
    rows_ += added;
    for (const SheetRow &row : added)
        recording.numbers << row.number;
    bringAll();
    return recording;
}

StoreStatus WholeSheets::setTakenBack(const QList<qint64> &numbers, bool takenBack) {
    QList<SheetRow> rows = rows_;
    for (SheetRow &row : rows) {
        if (numbers.contains(row.number))
            row.takenBack = takenBack;
    }
    const QByteArray content = AnswerSheetsContent(items_, rows);
    const ReplaceResult replaced = ReplaceFileContent(AnswerSheetsPath(folder_), content);
    if (!replaced.replaced())
        return replaced.status;
    rows_ = rows;
    size_ = content.size();
    bringAll();
    return StoreStatus();
}

StoreStatus WholeSheets::keepInHand(const QString &answers) {
    return AppendFileContent(AnswerSheetsPath(folder_), size_,
                             KeptSheetLine(lastNumber() + 1, answers));
}

void WholeSheets::bringHeld() {
    for (const int item : held_.keys())
        bring(item);
}

StoreStatus WholeSheets::countRows(int item) const {
    return mRWINI::Change(0, [this, item] {
        // A file made now has counted no row, whenever the rows were recorded.
        const bool made = mRWINI::ReadIniFile().value_or("x").isEmpty();
        if (made)
            mRWINI::WriteIniFile(FirstRunContent());
        return CountSheets(rows_, item, made ? 0 : countedBefore_);
    });
}

void WholeSheets::bring(int item) {
    const StoreScope scope(*stores_[item]);
    mRWINI::Batch save;
    const StoreStatus counted = countRows(item);
    const mRWINI::Batch::Result result = save.finish();
    const bool brought = counted.ok() && (result.status.ok() || result.unconfirmed) &&
                         (result.saved() || result.outcome == mRWINI::Batch::Outcome::Unchanged);
    if (brought)
        held_.remove(item);
    else
        held_[item] = counted.ok() ? result.status : counted;
}

void WholeSheets::bringAll() {
    for (int item = 0; item < items_; ++item)
        bring(item);
}
