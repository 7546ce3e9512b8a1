#pragma once

#include "mRWINI.h"
#include "report.h"
#include "store_status.h"

#include <QList>
#include <QString>

// Answers of one letter that could not be recorded for the same reason.
struct RecordingFailure {
    QString letter;
    StoreStatus status;
    int answers = 0;

    bool operator==(const RecordingFailure &) const = default;
};

// The window operations the pending input controller needs; the main window implements
// them with widgets, tests with a fake.
class InputWindow {
public:
    virtual ~InputWindow() = default;

    virtual QString text1() const = 0;
    // Sets the input box. A text different from the current one runs the controller's
    // change handling at once, nested in this call, before it returns.
    virtual void setText1(const QString &text) = 0;
    // Places the caret of the input box; 0 is before the first character.
    virtual void setText1Caret(qsizetype position) = 0;
    virtual QString text2() const = 0;
    // True while the note box shows a stored note that could not be decoded exactly and the
    // operator has not changed it: saving it would destroy the stored bytes.
    virtual bool keepsStoredNote() const = 0;
    virtual void setLabel1Caption(const QString &caption) = 0;
    virtual void setLabel2Caption(const QString &caption) = 0;
    // After the labels are set from texts.
    virtual void reportRefreshed(const ReportTexts &texts) = 0;
    // Called at most once per handled event, after the event's handling, when answers of
    // it could not be recorded.
    virtual void showRecordingFailures(const QList<RecordingFailure> &failures) = 0;
    // After each handled event (not one inside another): how its write batch ended, so the
    // window can say what was not saved, or that it is saved again.
    virtual void eventHandled(const mRWINI::Batch::Result &result) = 0;
};
