#pragma once

#include "store_status.h"
#include "test/class_list.h"
#include "test/sheet_history.h"
#include "test/sheet_in_hand.h"
#include "test/whole_sheets.h"

#include <QMap>
#include <QString>

#include <optional>

// What keying a test whole makes heard: an item answered, the fifth of a group, a sheet
// recorded, a key that the mode drops.
enum class SheetCue { Item, FifthItem, Recorded, Dropped };

// The window operations keying a test whole needs; the window implements them with widgets,
// tests with a fake.
class SheetEntryView {
public:
    virtual ~SheetEntryView() = default;

    // After every key: the sheet in hand, its number, and the item the next letter goes to,
    // which the report shows; whose, with a class list, the student it belongs to (see
    // SheetEntry::whose), empty without one.
    virtual void showSheet(const SheetInHand &sheet, qint64 number, const QString &whose) = 0;
    virtual void say(const QString &notice) = 0;
    virtual void cue(SheetCue cue) = 0;
    // 答卷.csv could not be written (the append, or the replace of a take back): nothing of the
    // event happened.
    virtual void sheetsNotWritten(const StoreStatus &status) = 0;
    // 答卷.csv had been changed by another program, so the event wrote nothing; reread is what
    // reading the test again found (refused: nothing is written until a read opens it).
    virtual void sheetsReread(const WholeSheets::Opening &reread) = 0;
    // The sheet in hand could not be kept beside 答卷.csv (see InHandFile): a kill now would
    // lose its answers. Said once until a key keeps it again.
    virtual void sheetInHandNotKept(const StoreStatus &status) = 0;
    // After each event that saved the item files: those whose save failed, held.
    virtual void itemsSaved(const QMap<int, StoreStatus> &held) = 0;
    // The items' keys changed: every figure that depends on them is to be made again.
    virtual void keysChanged() = 0;
    // An item file could not take its key: every key is as it was.
    virtual void keysNotSet(const StoreStatus &status) = 0;
};

// Keys of the mode besides letters.
enum class SheetKey { Blank, StepBack, RecordEarly, GiveUp, TakeBack, PutBack, Absent };

// Keying a test a sheet at a time: each letter answers the next item of the sheet in hand, the
// last item records the sheet, and Ctrl+Z and Ctrl+Y take back and put back this run's events.
// With a class list each sheet recorded belongs to the next student (see NextStudents), and
// SheetKey::Absent marks that student absent, moving to the one after.
class SheetEntry {
public:
    SheetEntry(WholeSheets &sheets, SheetEntryView &view);

    // Shows the first sheet; torn, a sheet a kill cut short, becomes the sheet in hand.
    void start(const std::optional<QString> &torn);
    // A character typed: an answer (A–D, a–d, 1–4, full width too) or a key dropped.
    void typed(QChar character);
    void key(SheetKey key);
    // Records the sheet in hand, then the sheets of text (see ReadSheetPaste) in one event.
    void paste(const QString &text);
    // Sets the items' keys (see WholeSheets::setKeys) in one event that Ctrl+Z takes back; the
    // sheet in hand stays.
    void setKeys(const QStringList &keys);
    // Takes the class list at path as the test's (see WholeSheets::importClassList), what was
    // read returned; the next sheet is the first student's without one.
    ClassListRead importClassList(const QString &path);
    // The student the next sheet belongs to, "张三（2023012）", or, once every student of the list
    // has a sheet or is absent, that it belongs to no one; empty without a list.
    QString whose() const;

    // Whether the mode may end: no sheet in hand.
    bool idle() const { return sheet_.empty(); }
    const SheetInHand &sheet() const { return sheet_; }

private:
    // The answer to the next item, a space for 未作答.
    void answer(QChar letter);
    void recordInHand();
    // Ctrl+Z or Ctrl+Y of an event that set the keys.
    void moveKeys(const SheetEvent &event, bool takeBack);
    bool record(const QStringList &sheets, WholeSheets::SheetsFrom from);
    // Takes back this run's last event that stands, or puts back the last one taken back.
    void move(bool takeBack);
    // Tells the view why an event wrote nothing, reading the test again when another program
    // changed 答卷.csv.
    void notWritten(const StoreStatus &status);
    // Ctrl+Z or Ctrl+Y of an event that marked a student absent.
    void moveAbsent(const SheetEvent &event, bool takeBack);
    void markAbsent();
    // The students the next count sheets belong to.
    QList<Student> nextStudents(qsizetype count) const;
    void giveUp();
    void dropped();
    void show();

    WholeSheets &sheets_;
    SheetEntryView &view_;
    SheetInHand sheet_;
    SheetHistory history_;
    // Whether the sheet in hand is kept beside 答卷.csv as it is now.
    bool inHandKept_ = true;
    // How many sheets of the last recording belong to a student of the list.
    qsizetype named_ = 0;
    // whose() since the last event that could change it (a sheet recorded, taken back or put
    // back, a student marked absent, a list imported, the file read again): keys that only
    // fill the sheet in hand do not pass over the rows again.
    mutable std::optional<QString> whose_;
};

// "第 12 张" for one sheet, "第 3–12 张（共 10 张）" for a run of them.
QString SheetNumbersText(const QList<qint64> &numbers);
