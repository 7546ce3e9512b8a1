#pragma once

#include "mRWINI.h"
#include "stacks/verify_pass.h"

#include <QObject>

#include <functional>

class HeadsDownEntry;
class InputController;
class QAction;
class QLabel;
class QMenu;
class QWidget;

// The second pass of a stack of sheets (核对本叠, Ctrl+Shift+B): while it runs, the letters typed
// are compared sheet by sheet with the first pass's instead of being recorded (see VerifyLetter),
// with a tick or the mismatch cue heads down, and a line below the version line says which
// sheet is due: "核对：第 n / size 张". The report does not move during the pass, except for a
// first operator's slip, which is an event of its own that Ctrl+Z takes back.
class VerifyEntry : public QObject {
    Q_OBJECT

public:
    // notify: a text for the window's notice.
    VerifyEntry(QWidget *window, InputController &controller, HeadsDownEntry &headsDown,
                std::function<void(const QString &)> notify);

    void addEntries(QMenu *menu);
    // While a second pass runs: the letters typed go to it.
    bool running() const { return state_ && state_->active; }
    QLabel *line() const { return line_; }
    // Ctrl+Z during a pass takes back the pass's own last correction (the history's step), or,
    // with none, stops the pass; Ctrl+Y resumes a stopped pass where it was. True when it did
    // the step itself.
    bool takeOrPutBack(bool back);
    // While a pass runs, what 最后输入 shows: the pass's own last five letters, nothing of the
    // first pass (display only: [Memory] does not change); nothing otherwise.
    std::optional<QString> lastInputShown() const;
    // What Ctrl+Y would do for the pass: resume it ("继续核对"), while it is stopped.
    std::optional<QString> putBackText() const;
    // After every handled event: the line follows the pass the file holds.
    void eventHandled(const mRWINI::Batch::Result &result);

    // Each letter the pass took, with what it did: the operators' figures count it.
    std::function<void(const VerifyStep &step)> verified;
    // Who keyed the stack the pass verifies; empty when not known.
    QString keyer() const { return state_ ? state_->keyer : QString(); }

    QAction *verifyStack;
    // After three letters in a row that did not match: aligns the pass (see AlignVerifyPass).
    QAction *align;

signals:
    // The line changed: the window lays itself out again.
    void shownChanged();

private:
    void startPass();
    void alignPass();
    bool takeLetters(const QString &letters);
    void take(QChar letter);
    // The end of the pass, on the line and in the notice, with its cue.
    void sayEnd();
    void show(const QString &text, bool warning);

    InputController &controller_;
    HeadsDownEntry &headsDown_;
    std::function<void(const QString &)> notify_;
    QLabel *line_;
    std::optional<VerifyState> state_;
    // What the last letter said, until the next one.
    QString said_;
    // The letters keyed in this pass, and whether 最后输入 shows them.
    QString keyed_;
    bool showingPass_ = false;
};
