/*
 * Keeps a test's answer sheets and its item files in step. look() only reads and checks; open()
 * and reopen() build on it and then bring each item file up to the rows. A new or taken-back sheet
 * goes to 答卷.csv first, then to rows_, and last to the item files, so that none counts a sheet
 * without a row. Items that could not be saved stay in held_ for bringHeld(); after a paste they
 * may queue in waiting_ for bringNext(). While refused_ is set, record() and setTakenBack() first
 * need a reopen() that succeeds.
 */
#include "test/whole_sheets.h"

#include "answer_key.h"
#include "count_text.h"
#include "file_replace.h"
#include "mRWINI.h"
#include "new_tally.h"
#include "profile_format.h"
#include "shared/shared_setting.h"
#include "stacks/sheet_stack.h"
#include "tally_read.h"
#include "test/sheets_counted.h"

#include <QDir>

#include <algorithm>

namespace {

using Refusal = WholeSheets::Opening::Refusal;

WholeSheets::Opening refused(Refusal refusal, const QString &path, StoreStatus status = {}) {
    WholeSheets::Opening opening;
    opening.refusal = refusal;
    opening.path = path;
    opening.status = status;
    return opening;
}

// Ok when every count of A to D that content stores can be read: a count past the largest one
// (a hand edit) would hold the file's every save, so the test is refused instead.
StoreStatus storedCountsOf(const QByteArray &content) {
    for (const char *letter : {"A", "B", "C", "D"}) {
        const std::optional<QByteArray> text = profile::findValue(content, "Statistics", letter);
        if (!text)
            continue;
        switch (ParseCountText(QString::fromLatin1(*text)).problem) {
        case StoredCount::Problem::None:
            break;
        case StoredCount::Problem::NotANumeral:
            return StoreStatus::of(StoreStatus::Code::CountNotANumeral, {},
                                   QString::fromLatin1(*text));
        case StoredCount::Problem::TooLarge:
            return StoreStatus::of(StoreStatus::Code::CountTooLarge, {},
                                   QString::fromLatin1(*text));
        }
    }
    return StoreStatus();
}

// The sheet's answers as a row holds them: a character per item, A to D or a space. A sheet
// that already is so (a paste's) is shared, not copied.
QString rowAnswers(const QString &sheet, int items) {
    if (sheet.size() == items && std::all_of(sheet.cbegin(), sheet.cend(), [](QChar c) {
            return c == u' ' || (c >= u'A' && c <= u'D');
        }))
        return sheet;
    // Fits the sheet to the items: for 4 items, "ABE" becomes "AB" and two spaces, and characters
    // past the last item are dropped.
    QString answers(items, u' ');
    QChar *out = answers.data();
    for (qsizetype n = 0; n < std::min<qsizetype>(items, sheet.size()); ++n) {
        if (sheet[n] >= u'A' && sheet[n] <= u'D')
            out[n] = sheet[n];
    }
    return answers;
}

} // namespace

WholeSheets::WholeSheets(const QString &folder, int items)
    : folder_(folder)
    , items_(items)
    , file_(AnswerSheetsPath(folder))
    , inHand_(AnswerSheetsPath(folder)) {
    for (int item = 0; item < items; ++item)
        stores_.push_back(std::make_unique<TallyStore>(ItemPath(folder, item)));
}

WholeSheets::~WholeSheets() = default;

QString WholeSheets::ItemPath(const QString &folder, int item) {
    // Items count from 0 in the code but from 1 in file names: item 0 is 第1题.ini.
    return QDir(folder).filePath(QStringLiteral("第%1题.ini").arg(item + 1));
}

qint64 WholeSheets::lastNumber() const {
    return rows_.isEmpty() ? 0 : rows_.last().number;
}

WholeSheets::Opening WholeSheets::look() {
    const QString csv = file_.path();
    const AnswerSheetsFile::Read read = file_.read();
    if (read.status == TallyRead::Status::Failed)
        return refused(Refusal::Unreadable, csv, read.failure);
    Opening opening;
    QList<SheetRow> rows;
    SheetLayout layout = SheetLayout::Standard(items_);
    // A missing 答卷.csv is no refusal by itself. The rows stay empty, so an item file that has
    // counted sheets is refused below as SheetMissing, and a new 答卷.csv is made only where none
    // has.
    csvMissing_ = read.status == TallyRead::Status::Missing;
    if (read.status == TallyRead::Status::Read) {
        const ParsedAnswerSheets &parsed = read.parsed;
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
        rows = parsed.sheets->rows;
        layout = parsed.sheets->layout;
        opening.tornSheet = parsed.sheets->torn;
        const std::optional<SheetRow> &whole = parsed.sheets->tornRow;
        const std::optional<InHandFile::Kept> kept = inHand_.read();
        // A tornRow is accepted only when the in-hand file keeps a sheet under the same number,
        // which open() can then give back; otherwise its line is refused as a bad one.
        if (whole && !(kept && kept->number == whole->number)) {
            opening = refused(Refusal::BadLine, csv);
            opening.line = parsed.sheets->tornLine;
            return opening;
        }
    }
    const ClassListRead list = ReadClassList(ClassListPath(folder_));
    if (list.status == TallyRead::Status::Failed)
        return refused(Refusal::Unreadable, ClassListPath(folder_), list.failure);
    if (list.refused()) {
        opening = refused(Refusal::ClassList, ClassListPath(folder_));
        opening.line = list.badLine;
        opening.problem = list.problem;
        return opening;
    }
    for (int item = 0; item < items_; ++item) {
        const TallyRead file = ReadTallyFile(itemPath(item));
        if (file.status == TallyRead::Status::Failed)
            return refused(Refusal::Unreadable, itemPath(item), file.failure);
        if (ReadSharedSetting(file.content))
            return refused(Refusal::Shared, itemPath(item));
        if (SheetStackIn(file.content))
            return refused(Refusal::StackOpen, itemPath(item));
        if (const StoreStatus counts = storedCountsOf(file.content); !counts.ok())
            return refused(Refusal::Unreadable, itemPath(item), counts);
        if (const std::optional<SheetCountedWithoutRow> missing =
                FindSheetCountedWithoutRow(file.content, rows)) {
            opening = refused(Refusal::SheetMissing, itemPath(item));
            opening.missing = *missing;
            return opening;
        }
    }
    // Taken over only after every check has passed, so a refused look leaves the earlier rows,
    // layout and students in place.
    rows_ = rows;
    layout_ = layout;
    students_ = list.students;
    return opening;
}

WholeSheets::Opening WholeSheets::open() {
    StoreStatus unfinished;
    // Comes before look(), which reads its rows from the same file.
    const std::optional<PasteOutcome> lastPaste = file_.finishPaste(&unfinished);
    if (!unfinished.ok())
        return refused(Refusal::Unreadable, file_.path(), unfinished);
    Opening opening = look();
    opening.lastPaste = lastPaste;
    if (!opening.opened())
        return opening;
    if (csvMissing_) {
        if (const StoreStatus made = file_.make(AnswerSheetsHeader(items_)); !made.ok())
            return refused(Refusal::Unreadable, file_.path(), made);
    } else if (opening.tornSheet) {
        // The torn row was never recorded; should the cut fail, the next append writes over it.
        (void)file_.cutLoose();
    }
    // Set before bringAll(), because countRows() hands it to CountSheets. Recording and reopening
    // leave it alone, so higher numbers are the rows added since opening.
    countedBefore_ = lastNumber();
    bringAll();
    if (const StoreStatus made = inHand_.make(); !made.ok())
        return refused(Refusal::Unreadable, inHand_.path(), made);
    // The sheet kept beside 答卷.csv is newer than a row cut short; one recorded since is done.
    if (const std::optional<InHandFile::Kept> kept = inHand_.kept()) {
        // With 12 as the last row, a kept sheet numbered 13 was never recorded and is given back;
        // one numbered 12 already has its row.
        if (kept->number > lastNumber())
            opening.tornSheet = kept->answers;
    }
    if (!opening.tornSheet)
        (void)inHand_.hold(lastNumber() + 1, QString());
    return opening;
}

// Unlike open(), this finishes no paste, cuts no row and leaves the in-hand file alone. refused_
// follows the result, so a refusal lasts until a later call gets through.
WholeSheets::Opening WholeSheets::reopen() {
    Opening opening = look();
    refused_ = !opening.opened();
    if (refused_)
        return opening;
    if (csvMissing_) {
        if (const StoreStatus made = file_.make(AnswerSheetsHeader(items_)); !made.ok()) {
            refused_ = true;
            return refused(Refusal::Unreadable, file_.path(), made);
        }
    }
    // A row cut short in another program's file is no sheet in hand of this window's.
    opening.tornSheet.reset();
    bringAll();
    return opening;
}

WholeSheets::Recording WholeSheets::record(const QStringList &sheets,
                                           const QList<Student> &students, SheetsFrom from) {
    Recording recording;
    if (refused_ && !reopen().opened()) {
        recording.status = StoreStatus::of(StoreStatus::Code::ChangedElsewhere, file_.path());
        return recording;
    }
    // The file gets its student columns before layout_ does, so the lines built below match it; a
    // failure here records nothing.
    if (!students.isEmpty() && !layout_.hasStudents()) {
        recording.status = file_.addStudentColumns();
        if (!recording.status.ok())
            return recording;
        layout_ = layout_.withStudents();
    }
    QList<SheetRow> added;
    added.reserve(sheets.size());
    QByteArray lines;
    lines.reserve(sheets.size() * (layout_.columns.size() * 2 + 16));
    for (const QString &sheet : sheets) {
        const Student student = students.value(added.size());
        // rows_ does not grow during the loop, so the sheets added so far supply the step: after
        // row 12, three sheets become 13, 14 and 15.
        added << SheetRow{lastNumber() + added.size() + 1, rowAnswers(sheet, items_), false,
                          student.id, student.name};
        AppendAnswerSheetLine(lines, added.last(), layout_);
    }
    // Several sheets go in as one paste with their number, a single one as a plain line. On
    // failure rows_ is untouched and no item file counts them.
    recording.status =
        added.size() > 1 ? file_.appendPaste(lines, added.size()) : file_.append(lines);
    if (!recording.status.ok())
        return recording;
    rows_ += added;
    for (const SheetRow &row : added)
        recording.numbers << row.number;
    if (run_ && from == SheetsFrom::Keys) {
        for (const QString &sheet : sheets)
            run_->sheetRecorded(std::min<qsizetype>(sheet.size(), items_));
    }
    // Even a single sheet queues every item again while some still wait, because those already
    // brought lack the new row.
    if (slices_ && (added.size() > 1 || !waiting_.isEmpty())) {
        waiting_.clear();
        for (int item = 0; item < items_; ++item)
            waiting_ << item;
    } else {
        bringAll();
    }
    return recording;
}

StoreStatus WholeSheets::setTakenBack(const QList<qint64> &numbers, bool takenBack) {
    if (refused_ && !reopen().opened())
        return StoreStatus::of(StoreStatus::Code::ChangedElsewhere, file_.path());
    // Changed in a copy, so a failed rewrite leaves rows_ as it was; numbers without a row are
    // passed over.
    QList<SheetRow> rows = rows_;
    for (SheetRow &row : rows) {
        if (numbers.contains(row.number))
            row.takenBack = takenBack;
    }
    if (const StoreStatus rewritten = file_.rewriteStatuses(rows); !rewritten.ok())
        return rewritten;
    rows_ = rows;
    bringAll();
    return StoreStatus();
}

ClassListRead WholeSheets::importClassList(const QString &source) {
    const TallyRead file = ReadTallyFile(source, MaxClassListSize);
    ClassListRead read;
    read.status = file.status;
    read.failure = file.failure;
    if (file.status != TallyRead::Status::Read)
        return read;
    // The list has to parse before it replaces the stored one, and students_ changes only after
    // the copy, so a refused or failed import keeps the old students.
    read = ParseClassList(file.content);
    if (read.refused())
        return read;
    // The teacher's file byte for byte: a spreadsheet opens it as it was.
    const ReplaceResult copied = ReplaceFileContent(ClassListPath(folder_), file.content);
    if (!copied.replaced()) {
        read.status = TallyRead::Status::Failed;
        read.failure = copied.status;
        return read;
    }
    students_ = read.students;
    return read;
}

QStringList WholeSheets::keys() const {
    QStringList keys;
    for (int item = 0; item < items_; ++item) {
        const StoreScope scope(*stores_[item]);
        keys << ReadAnswerKey();
    }
    return keys;
}

StoreStatus WholeSheets::setKeys(const QStringList &keys) {
    // Serves to skip unchanged keys and to go back: if item 3 cannot be saved, items 0 to 2 are
    // saved again with these. A shorter list leaves the later items alone.
    const QStringList before = this->keys();
    const auto save = [this](int item, const QString &key) {
        const StoreScope scope(*stores_[item]);
        mRWINI::Batch batch;
        const StoreStatus set = SetAnswerKey(key);
        const mRWINI::Batch::Result result = batch.finish();
        // A save whose folder flush could not be confirmed is in the file all the same.
        return !set.ok() ? set : result.unconfirmed ? StoreStatus() : result.status;
    };
    for (int item = 0; item < std::min<int>(items_, int(keys.size())); ++item) {
        if (keys[item] == before[item])
            continue;
        if (const StoreStatus saved = save(item, keys[item]); !saved.ok()) {
            for (int done = 0; done < item; ++done)
                save(done, before[done]);
            return saved;
        }
    }
    return StoreStatus();
}

// Held under the number the sheet would get when recorded; once a row has that number, open() no
// longer gives it back.
StoreStatus WholeSheets::holdInHand(const QString &answers) {
    return inHand_.hold(lastNumber() + 1, answers);
}

void WholeSheets::bringHeld() {
    // keys() returns a separate list, so bring() can change held_ during the loop.
    for (const int item : held_.keys())
        bring(item);
}

// Brings one item per call, so a caller can do other work between saves. True means that more
// wait; an empty queue gives false.
bool WholeSheets::bringNext() {
    if (!waiting_.isEmpty())
        bring(waiting_.takeFirst());
    return !waiting_.isEmpty();
}

void WholeSheets::bringWaiting() {
    while (bringNext()) {
    }
}

StoreStatus WholeSheets::countRows(int item) const {
    return mRWINI::Change(0, [this, item] {
        // A file made now has counted no row, whenever the rows were recorded.
        const bool made = mRWINI::ReadIniFile().value_or("x").isEmpty();
        // A read that gives nothing becomes "x", which is not empty, so the first-run content is
        // written only where the file was found empty.
        if (made)
            mRWINI::WriteIniFile(FirstRunContent());
        return CountSheets(rows_, item, made ? 0 : countedBefore_);
    });
}

void WholeSheets::bring(int item) {
    const StoreScope scope(*stores_[item]);
    mRWINI::Batch save;
    const StoreStatus counted = countRows(item);
    // The run goes into the batch of item 0 alone, and only when that batch already has changes,
    // so it is not repeated for each item.
    if (item == 0 && run_ && mRWINI::BatchChanges())
        run_->keepInBatch();
    const mRWINI::Batch::Result result = save.finish();
    // Brought means counted and either saved or already up to date; an unconfirmed save is
    // accepted too. Anything else is held with its reason, a failure to count going before one to
    // save.
    const bool brought = counted.ok() && (result.status.ok() || result.unconfirmed) &&
                         (result.saved() || result.outcome == mRWINI::Batch::Outcome::Unchanged);
    if (brought)
        held_.remove(item);
    else
        held_[item] = counted.ok() ? result.status : counted;
}

// This covers every item, so the queue is dropped. A failure goes to held_ and does not stop the
// items after it.
void WholeSheets::bringAll() {
    waiting_.clear();
    for (int item = 0; item < items_; ++item)
        bring(item);
}
