#pragma once

#include "operators/operator_run.h"
#include "store_status.h"
#include "tally_store.h"
#include "test/answer_sheets.h"
#include "test/answer_sheets_file.h"
#include "test/class_list.h"
#include "test/in_hand_file.h"
#include "test/test_invariant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A test keyed a sheet at a time: 答卷.csv and the item files 第1题.ini … 第N题.ini in one
// folder, kept in step. A recorded sheet's row is appended to 答卷.csv first, durably: that is
// the commit point. Then each item file is brought to the rows in one save of its own (see
// CountSheets), so a kill anywhere after the append is finished by the next open, and an item
// file whose save fails is held and brought again later, from the rows, which are its record.
// Items are numbered from 0 here, from 1 in the files' names.
class WholeSheets {
public:
    WholeSheets(const QString &folder, int items);
    ~WholeSheets();
    WholeSheets(const WholeSheets &) = delete;
    WholeSheets &operator=(const WholeSheets &) = delete;

    // The item file of item in folder: "第<item + 1>题.ini".
    static QString ItemPath(const QString &folder, int item);

    struct Opening {
        enum class Refusal {
            None,
            Unreadable,   // 答卷.csv or an item file cannot be read (or holds a count that
                          // cannot be), or 答卷.csv cannot be made
            BadLine,      // 答卷.csv holds a line that is not one of its rows
            ItemsDiffer,  // 答卷.csv is of another number of items
            Shared,       // an item file is joined to a shared tally
            SheetMissing, // an item file counts a sheet 答卷.csv lacks (see test_invariant.h)
            StackOpen,    // an item file has a stack of sheets open, which would count them
            ClassList,    // 名单.csv cannot be read, or holds a line that refuses it
        };
        Refusal refusal = Refusal::None;
        // The file refused, and for Unreadable why.
        QString path;
        StoreStatus status;
        // For BadLine and ClassList, the line (from 1); for ItemsDiffer, the items 答卷.csv holds.
        qsizetype line = 0;
        // For ClassList, what is wrong with its line.
        QString problem;
        int items = 0;
        // For SheetMissing, the sheet and the rows 答卷.csv has.
        SheetCountedWithoutRow missing;
        // The sheet that was in hand when the last window ended: kept beside 答卷.csv (see
        // InHandFile), or a last row that a kill cut short, whose line is gone from 答卷.csv.
        // A last line whole but for its line end is no such row (a hand edit) but a BadLine,
        // unless it is the sheet the file beside kept.
        std::optional<QString> tornSheet;
        // For open: what became of a paste a kill cut short, when there was one.
        std::optional<PasteOutcome> lastPaste;

        bool opened() const { return refusal == Refusal::None; }
    };

    // Reads 答卷.csv and every item file, writing nothing: what open would refuse, and the
    // sheet a kill cut short.
    Opening look();
    // Finishes a paste that a kill cut short (see paste_record.h); looks, refusing, with
    // nothing written, what the test cannot be; then makes 答卷.csv with its header and the
    // missing item files as a new tally is, where missing, and brings every item file to the
    // rows.
    Opening open();

    // Reads 答卷.csv and every item file again, as open does, after another program changed
    // 答卷.csv (a write said ChangedElsewhere): opened, the rows are the file's and every item
    // file is brought to them; refused, nothing is written, and every write says
    // ChangedElsewhere until a read opens the test again.
    Opening reopen();

    struct Recording {
        // Ok, or why the rows could not be appended: then nothing is recorded.
        // ChangedElsewhere: 答卷.csv was changed by another program; see reopen.
        StoreStatus status;
        // The numbers the sheets were given.
        QList<qint64> numbers;
    };

    // Where recorded sheets come from: keys, which the operator's run counts, or a paste, which
    // it does not.
    enum class SheetsFrom { Keys, Paste };

    // Records sheets (each a character per item: its letter A to D, anything else 未作答, items
    // past its end 未作答) as rows numbered after the last, in one append (for more than one, a
    // paste, whole or not at all at any kill), then brings every item file to them. The first
    // sheets belong to students, in order (those past them to no one): their rows hold their
    // 学号 and 姓名, columns which a file without them gets first.
    Recording record(const QStringList &sheets, const QList<Student> &students = {},
                     SheetsFrom from = SheetsFrom::Keys);

    // The operator's run of the window, told of the sheets keyed, whose figures go in each save
    // of the first item's file that changes it (see OperatorRun::keepInBatch); none by default.
    void setRun(OperatorRun *run) { run_ = run; }

    // The class list, as the last open read it; empty without one.
    const QList<Student> &students() const { return students_; }
    // Copies the class list at source to the folder's 名单.csv, when it is one (see
    // ParseClassList), and takes it as the test's. What was read: refused, Missing or Failed
    // (failure: why the copy failed too), the list unchanged.
    ClassListRead importClassList(const QString &source);

    // Marks the rows of numbers taken back (or not), in one replace of 答卷.csv, then brings
    // every item file to them. Returns the replace's status: not Ok, and nothing changed
    // (ChangedElsewhere: see reopen).
    StoreStatus setTakenBack(const QList<qint64> &numbers, bool takenBack);

    // Keeps answers as the sheet in hand, durably, beside 答卷.csv (see InHandFile): it
    // counts for nothing, and the next open gives it back in hand. The write's status.
    StoreStatus holdInHand(const QString &answers);
    // Each item file's key, empty for none.
    QStringList keys() const;
    // Gives each item file the key at its place in keys (items past them keep theirs), each
    // file that changes saved once; when one cannot be saved, those saved before get their
    // keys back, and its status says why.
    StoreStatus setKeys(const QStringList &keys);

    // Brings the held item files to the rows again; the ones that still fail stay held.
    void bringHeld();

    // Where slices is true, the item files wait after a paste, and after any sheet recorded
    // while some wait, to be brought to the rows one at a time by bringNext, so that a window
    // never stops for all of them at once; the rows are their record, so a kill meanwhile loses
    // nothing (the next open brings them). Otherwise, as by default, every event brings them
    // all before it returns.
    void setBringsInSlices(bool slices) { slices_ = slices; }
    // Brings the next item file that waits; whether any waits after it.
    bool bringNext();
    // Brings every item file that waits, now.
    void bringWaiting();
    // The item files waiting to be brought, in order.
    const QList<int> &waiting() const { return waiting_; }

    // The item files whose last save failed, with why.
    const QMap<int, StoreStatus> &held() const { return held_; }

    // Inside a batch on item's store: brings the content it holds to the rows, as item's next
    // save will (a look at a held item file shows the sheets that wait for it).
    StoreStatus countRows(int item) const;

    const QList<SheetRow> &rows() const { return rows_; }
    qint64 lastNumber() const;
    int items() const { return items_; }
    QString folder() const { return folder_; }
    QString itemPath(int item) const { return ItemPath(folder_, item); }
    // 答卷.csv's save mode and lock (see AnswerSheetsFile::setSaveMode).
    void setSheetsSaveMode(SaveMode mode, RenameFollower *follower) {
        file_.setSaveMode(mode, follower);
    }
    // The store of item's file, for its save mode and lock, and its report.
    TallyStore &store(int item) { return *stores_[item]; }

private:
    // One save of item's file, bringing it to the rows; held when it fails.
    void bring(int item);
    void bringAll();

    QString folder_;
    int items_;
    std::vector<std::unique_ptr<TallyStore>> stores_;
    QList<SheetRow> rows_;
    QList<Student> students_;
    // 答卷.csv's columns and line end, which appended rows follow.
    SheetLayout layout_;
    AnswerSheetsFile file_;
    InHandFile inHand_;
    // A read after a change by another program refused the test: nothing is written.
    bool refused_ = false;
    // The last row when opened: an item file kept without "Sheets" has counted up to it; one
    // made by this window has counted none.
    qint64 countedBefore_ = 0;
    bool csvMissing_ = false;
    QMap<int, StoreStatus> held_;
    bool slices_ = false;
    QList<int> waiting_;
    OperatorRun *run_ = nullptr;
};
