/*
 * Turns keys, pastes and commands into changes of the sheet in hand (sheet_), the recorded sheets
 * (sheets_) and this run's events (history_), and reports them to the view. Answers gather in
 * sheet_; a sheet that is full or ended early goes through recordInHand to record, which pastes
 * use too. Taking back and putting back look up an event, apply it, and only then move the
 * history. A refused action gives the Dropped cue, and a finished one ends in show, which keeps
 * the sheet in hand on disk before displaying it.
 */
#include "test/sheet_entry.h"

#include "answer_letters.h"
#include "key_list.h"
#include "test/next_students.h"
#include "test/sheet_paste.h"

#include <algorithm>

SheetEntry::SheetEntry(WholeSheets &sheets, SheetEntryView &view)
    : sheets_(sheets)
    , view_(view)
    , sheet_(sheets.items()) {}

void SheetEntry::start(const std::optional<QString> &torn) {
    if (torn && !torn->isEmpty()) {
        sheet_.restore(*torn);
        // Spaces stand for 未作答; the notice mentions them only when there are some.
        const qsizetype blanks = sheet_.answers().count(u' ');
        view_.say(
            QStringLiteral("上次未记完的第 %1 张已放回：%2 题%3")
                .arg(sheets_.lastNumber() + 1)
                .arg(sheet_.answers().size())
                .arg(blanks > 0 ? QStringLiteral("，其中未作答 %1 题").arg(blanks) : QString()));
    }
    show();
}

void SheetEntry::typed(QChar character) {
    // A null letter means the character stands for no answer, and the sheet stays unchanged.
    const QChar letter = TypedAnswer(character);
    if (letter.isNull())
        return dropped();
    answer(letter);
}

void SheetEntry::answer(QChar letter) {
    // A sheet whose recording failed stays in hand, whole, for Enter to record again.
    if (sheet_.next() >= sheet_.items())
        return dropped();
    // True means the sheet is now full. It is recorded at once, and recordInHand gives the cue and
    // the display, so neither follows here.
    if (sheet_.answer(letter)) {
        recordInHand();
        return;
    }
    // With next() at 5 or 10 the cue differs from the one at 7, which marks off the items in
    // fives.
    view_.cue(sheet_.next() % 5 == 0 ? SheetCue::FifthItem : SheetCue::Item);
    show();
}

void SheetEntry::key(SheetKey key) {
    switch (key) {
    case SheetKey::Blank:
        return answer(u' ');
    case SheetKey::StepBack:
        if (!sheet_.stepBack())
            return dropped();
        return show();
    case SheetKey::RecordEarly:
        if (sheet_.empty())
            return dropped();
        return recordInHand();
    case SheetKey::GiveUp:
        if (sheet_.empty())
            return dropped();
        return giveUp();
    case SheetKey::TakeBack:
        // With answers in hand, taking back drops those and leaves recorded sheets alone; only an
        // empty sheet lets it reach the history.
        if (!sheet_.empty())
            return giveUp();
        return move(true);
    case SheetKey::PutBack:
        return move(false);
    case SheetKey::Absent:
        return markAbsent();
    }
}

void SheetEntry::paste(const QString &text) {
    // The whole text is checked before anything is recorded, so one line that is too long refuses
    // the paste and leaves the sheet in hand as it was.
    const SheetPaste paste = ReadSheetPaste(text, sheets_.items());
    if (paste.longLine > 0) {
        view_.say(QStringLiteral("粘贴未录入：第 %1 行多于 %2 题")
                      .arg(paste.longLine)
                      .arg(sheets_.items()));
        return dropped();
    }
    if (paste.sheets.isEmpty()) {
        view_.say(QStringLiteral("粘贴的内容里没有答卷"));
        return dropped();
    }
    // The sheet in hand was begun first, so it is recorded ahead of the pasted ones.
    if (!sheet_.empty())
        recordInHand();
    // recordInHand clears the sheet only on success, so answers left here mean a failure; going on
    // would put the pasted sheets before it.
    if (!sheet_.empty())
        return;
    if (!record(paste.sheets, WholeSheets::SheetsFrom::Paste))
        return show();
    QString notice = QStringLiteral("粘贴：录入 %1 张答卷").arg(paste.sheets.size());
    // record set named_ for this paste: 30 sheets with 28 students left name 28, and the notice
    // reports 2 beyond the list.
    if (!sheets_.students().isEmpty() && named_ < paste.sheets.size())
        notice +=
            QStringLiteral("，其中 %1 张超出名单，不记姓名").arg(paste.sheets.size() - named_);
    if (paste.others > 0)
        notice += QStringLiteral("；另有 %1 个其他字符按未作答计").arg(paste.others);
    view_.say(notice);
    show();
}

// After a failure the answers stay in hand, and show keeps them for another try.
void SheetEntry::recordInHand() {
    if (record({sheet_.answers()}, WholeSheets::SheetsFrom::Keys))
        sheet_.clear();
    show();
}

bool SheetEntry::record(const QStringList &sheets, WholeSheets::SheetsFrom from) {
    // Taken before the rows change, one student a sheet from the front of those still to come; the
    // list is shorter than sheets when it runs out.
    const QList<Student> students = nextStudents(sheets.size());
    named_ = students.size();
    const WholeSheets::Recording recording = sheets_.record(sheets, students, from);
    if (!recording.status.ok()) {
        notWritten(recording.status);
        view_.cue(SheetCue::Dropped);
        return false;
    }
    // Reached only after the write succeeded, so the history gains no sheet that failed.
    history_.recorded(recording.numbers);
    // The new rows move the next student on, so the cached text is out of date.
    whose_.reset();
    view_.cue(SheetCue::Recorded);
    view_.itemsSaved(sheets_.held());
    return true;
}

void SheetEntry::setKeys(const QStringList &keys) {
    const QStringList before = sheets_.keys();
    QStringList after = before;
    // Merges by place: keys A, B, C given only D become D, B, C, and keys past the last item are
    // ignored.
    for (qsizetype item = 0; item < std::min(keys.size(), after.size()); ++item)
        after[item] = keys[item];
    // Leaving here keeps a step that changes nothing out of the history.
    if (after == before) {
        view_.say(QStringLiteral("正确答案没有变化"));
        return show();
    }
    if (const StoreStatus status = sheets_.setKeys(after); !status.ok()) {
        view_.keysNotSet(status);
        return dropped();
    }
    // Both full lists are stored, so either direction later needs just one setKeys call.
    history_.keysSet(before, after);
    // A long test's keys are too many for the notice's one line.
    const QString shown = KeyListText(after);
    view_.say(shown.size() <= 40 ? QStringLiteral("已设置正确答案：%1").arg(shown)
                                 : QStringLiteral("已设置 %1 道题的正确答案").arg(after.size()));
    view_.keysChanged();
    show();
}

void SheetEntry::move(bool takeBack) {
    // The event is only looked up here. The history moves after the store has accepted the change,
    // so after an ordinary write failure the same event can be tried again.
    const std::optional<SheetEvent> event = takeBack ? history_.toTakeBack() : history_.toPutBack();
    if (!event) {
        view_.say(takeBack ? QStringLiteral("没有可撤销的答卷")
                           : QStringLiteral("没有可恢复的答卷"));
        return dropped();
    }
    if (event->kind == SheetEvent::Kind::Keys)
        return moveKeys(*event, takeBack);
    if (event->kind == SheetEvent::Kind::Absent)
        return moveAbsent(*event, takeBack);
    // Refers into the local event, so it stays valid when history_ moves below.
    const QList<qint64> &numbers = event->sheets;
    if (const StoreStatus status = sheets_.setTakenBack(numbers, takeBack); !status.ok()) {
        notWritten(status);
        return dropped();
    }
    takeBack ? history_.takenBack() : history_.putBack();
    whose_.reset();
    view_.say((takeBack ? QStringLiteral("已撤销%1") : QStringLiteral("已恢复%1"))
                  .arg(SheetNumbersText(numbers)));
    view_.itemsSaved(sheets_.held());
    show();
}

// Taking back writes the whole list from before the event, putting back the one after it; if that
// fails the history stays where it is.
void SheetEntry::moveKeys(const SheetEvent &event, bool takeBack) {
    if (const StoreStatus status = sheets_.setKeys(takeBack ? event.keysBefore : event.keysAfter);
        !status.ok()) {
        view_.keysNotSet(status);
        return dropped();
    }
    takeBack ? history_.takenBack() : history_.putBack();
    view_.say(takeBack ? QStringLiteral("已撤销设置正确答案")
                       : QStringLiteral("已恢复设置正确答案"));
    view_.keysChanged();
    show();
}

// Absences are held in history_, so unlike the other two kinds there is no write to the store that
// could fail first.
void SheetEntry::moveAbsent(const SheetEvent &event, bool takeBack) {
    takeBack ? history_.takenBack() : history_.putBack();
    whose_.reset();
    const auto student =
        std::find_if(sheets_.students().begin(), sheets_.students().end(),
                     [&event](const Student &listed) { return listed.id == event.absent; });
    // A list imported since may lack this student, who is then shown by 学号 alone.
    const QString shown =
        student == sheets_.students().end() ? event.absent : StudentText(*student);
    view_.say(
        (takeBack ? QStringLiteral("已撤销%1缺考") : QStringLiteral("已恢复%1缺考")).arg(shown));
    show();
}

void SheetEntry::markAbsent() {
    if (sheets_.students().isEmpty()) {
        view_.say(QStringLiteral("没有名单：先导入名单，才能标记缺考"));
        return dropped();
    }
    // The sheet in hand belongs to the next student; marking that student absent would hand the
    // started answers to the one after.
    if (!sheet_.empty()) {
        view_.say(QStringLiteral("手上有答卷：先记录或放弃它，再标记缺考"));
        return dropped();
    }
    // Students already absent are passed over, so marking twice in a row marks two different
    // students.
    const QList<Student> next = nextStudents(1);
    if (next.isEmpty()) {
        view_.say(QStringLiteral("名单上的学生都已有答卷或缺考"));
        return dropped();
    }
    history_.markedAbsent(next.first().id);
    whose_.reset();
    view_.say(QStringLiteral("%1缺考").arg(StudentText(next.first())));
    show();
}

QList<Student> SheetEntry::nextStudents(qsizetype count) const {
    return NextStudents(sheets_.students(), sheets_.rows(), history_.absent(), count);
}

QString SheetEntry::whose() const {
    // show asks for this after every key, and working it out goes through the rows and the class
    // list, so the text is cached. Code that changes rows, list or absences must reset whose_.
    if (!whose_) {
        const QList<Student> next = nextStudents(1);
        // Three cases: no list gives an empty text, a used-up list says so, and otherwise the next
        // student is shown.
        whose_ = sheets_.students().isEmpty() ? QString()
                 : next.isEmpty()             ? QStringLiteral("超出名单，不记姓名")
                                              : StudentText(next.first());
    }
    return *whose_;
}

ClassListRead SheetEntry::importClassList(const QString &path) {
    const ClassListRead read = sheets_.importClassList(path);
    // Reset even after a refused import, which costs no more than working the text out again.
    whose_.reset();
    show();
    return read;
}

void SheetEntry::notWritten(const StoreStatus &status) {
    // For any other failure the view is told, and the history and rows stay as they are.
    if (status.code != StoreStatus::Code::ChangedElsewhere)
        return view_.sheetsNotWritten(status);
    // Another program's 答卷.csv: this run's events are of the file it replaced.
    history_ = SheetHistory();
    // Reopened before show, which takes the sheet number and the student from the reread rows.
    // sheet_ is not cleared, so the answers in hand remain.
    view_.sheetsReread(sheets_.reopen());
    whose_.reset();
    view_.itemsSaved(sheets_.held());
    show();
}

void SheetEntry::giveUp() {
    // Said before the clear, since the notice counts the answers being given up.
    view_.say(QStringLiteral("已放弃第 %1 张的 %2 个答案")
                  .arg(sheets_.lastNumber() + 1)
                  .arg(sheet_.answers().size()));
    sheet_.clear();
    show();
}

void SheetEntry::dropped() {
    view_.cue(SheetCue::Dropped);
}

void SheetEntry::show() {
    // Kept before the key is shown: what the operator sees, a kill cannot take.
    const StoreStatus kept = sheets_.holdInHand(sheet_.answers());
    // Warns only when keeping starts to fail: inHandKept_ holds the last outcome, so a lasting
    // failure does not repeat the notice at every key, and a success arms it again.
    if (!kept.ok() && inHandKept_)
        view_.sheetInHandNotKept(kept);
    inHandKept_ = kept.ok();
    view_.showSheet(sheet_, sheets_.lastNumber() + 1, whose());
}

// Needs at least one number. Several are shown by first and last, so 5, 6, 7 reads 第 5–7 张（共 3 张）.
QString SheetNumbersText(const QList<qint64> &numbers) {
    if (numbers.size() == 1)
        return QStringLiteral("第 %1 张").arg(numbers.first());
    return QStringLiteral("第 %1–%2 张（共 %3 张）")
        .arg(numbers.first())
        .arg(numbers.last())
        .arg(numbers.size());
}
