#pragma once

#include "mRWINI.h"
#include "report.h"
#include "sound_mode.h"
#include "sound_output.h"

#include <QObject>

#include <functional>
#include <optional>

class InputController;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QWidget;

// Entry without looking at the screen: a sound for every key (a tone per letter, or the
// letter spoken, and a buzz for a key not taken), and stacks of sheets whose answers are
// counted against the number of sheets, on a line below the version line. Sound is loaded
// only once it is turned on; with sound off and no stack the window is as it always was.
class HeadsDownEntry : public QObject {
    Q_OBJECT

public:
    // notify: a warning for the window's notice.
    HeadsDownEntry(QWidget *window, InputController &controller,
                   std::function<void(const QString &)> notify);
    ~HeadsDownEntry() override;

    // Reads the sound setting and, when sound is on, loads it: after the window is shown, so
    // the start does not wait for it.
    void readSoundSetting();

    // The tools menu gains the sound entries and the stack's.
    void addEntries(QMenu *menu);
    // The stack's line, a child of the window; hidden while no stack is open, except that after
    // 结束本叠 of a stack whose count did not match it says so until the next stack starts.
    QLabel *line() const { return line_; }
    // While sound is on but cannot play: why, for the window's notice; empty otherwise.
    QString soundNotice() const;

    // The answer box took a key typing letter (A to D, mapped), or dropped a key.
    void keyTaken(QChar letter);
    void keyDropped();
    // After every refresh of the report: pending and held answers count towards the stack.
    void refreshed(const ReportTexts &texts, qsizetype pending, qsizetype held);
    // A dialog that takes the keys opens (the answer key's): its cue, with sound on.
    void dialogOpens() { play(SoundCue::DialogOpened); }
    // A cue of another tool heads down (the second pass of a stack), with sound on.
    void cue(SoundCue cue) { play(cue); }
    // After every handled event: committed when Enter or OK recorded the pending answers.
    void eventHandled(const mRWINI::Batch::Result &result, bool recorded, bool committed);

    QAction *soundOff;
    QAction *soundTones;
    QAction *soundSpeech;
    QAction *cycleSound;
    QAction *startStack;
    QAction *endStack;

    // The number of sheets the operator gives (nothing when the box is cancelled); an input
    // box. Tests replace it.
    std::function<std::optional<int>()> chooseStackSize;
    // The operator keying now, whose stack an ended stack is for its second pass.
    std::function<QString()> keyer;
    // Where the sound comes from: the plugin (LoadSoundOutput). Tests replace it.
    std::function<SoundOutput *(QString *reason)> loadSound;

signals:
    // The line or the sound notice changed: the window lays itself out again.
    void shownChanged();

private:
    void setMode(SoundMode mode);
    void showMode();
    // The sound plugin, loaded on the first call; nothing, with why, when it cannot be.
    SoundOutput *loadedOutput(QString *reason);
    // Loads and opens the sound when it is on; false when the plugin cannot be loaded.
    bool soundReady();
    void checkSpeech();
    void speechKnown(const QString &problem);
    void play(SoundCue cue);
    void startNewStack();
    void endOpenStack();
    // Records the pending answers, then makes change to the stack as a step of its own (what:
    // in the menu's words, "开始本叠（30 张）"); whether it was saved, with *before the stack it
    // found.
    bool changeStack(const QString &what, const std::function<void()> &change,
                     std::optional<SheetStack> *before);
    // The stack's line while one is open, or how the last one ended when it did not match.
    void showLine();
    void soundFailed(const QString &reason);

    QWidget *window_;
    InputController &controller_;
    std::function<void(const QString &)> notify_;
    QLabel *line_;
    QMenu *soundMenu_ = nullptr;
    QActionGroup *modes_;
    SoundMode mode_ = SoundMode::Off;
    SoundOutput *output_ = nullptr;
    bool opened_ = false;
    // Why sound cannot be played, until it plays again; the setting stays as it is.
    QString soundProblem_;
    // Why letters cannot be spoken, once the engine is known.
    QString speechProblem_;
    bool speechChecked_ = false;
    std::optional<SheetStack> stack_;
    // How the stack ended by 结束本叠 when its count did not match; empty otherwise.
    QString endedLine_;
    qint64 counted_ = 0;
    // The stack's recorded answers when the last event ended: completion is when they reach
    // its size.
    std::optional<qint64> doneBefore_;
};
