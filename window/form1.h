#pragma once

#include "input_controller.h"
#include "input_window.h"
#include "notice_text.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class HeadsDownEntry;
class NoticeBar;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class OperatorActions;
class OperatorTools;
class TallyRuns;
class ReportActions;
class SharedView;
class VerifyEntry;
class HeldChoices;
class HeldRetry;
class QPushButton;
class QTimer;
class RecoveryOffers;

// The program's one window: the input frame with the pending-answer box, its two buttons
// and the last-input line; the report frame with the report and the note; the version
// line. Building it runs the start-up (Load); closing it commits the pending answers and
// saves the note (Unload).
class Form1 : public QWidget, private InputWindow {
    Q_OBJECT

public:
    // shownFile: the name of a tally file named on the command line, shown in the caption
    // ("Zelvora - 第3题.ini"); without one the caption is "Zelvora". showWindow, when given,
    // shows the window as soon as it has its caption, size and place, before its controls are
    // made: the desktop maps it meanwhile, and the first frame comes sooner.
    explicit Form1(QWidget *parent = nullptr, const QString &shownFile = QString(),
                   const std::function<void(QWidget &)> &showWindow = {});
    ~Form1() override;

    // Records one answer by its choice number (1 to 4 for A to D).
    void AddSum(quint8 Choice);
    // Converts digits between bases 2 to 36; see the radix converter.
    QString 进制转换(const QString &被转换文本, qint16 被转换进制, qint16 转换的进制);

    // Runs the close handling if it has not run, for an application that quits without
    // closing its windows (the end of a desktop session). Ending on a termination signal, it
    // asks nothing: what could not be saved goes to standard error, one line each.
    void unloadOnce();

    // After the close handling: whether everything was saved and recorded.
    bool endedCleanly() const { return endedCleanly_; }

    // A warning for the notice below the version line (never a box while the operator may be
    // typing); on standard error while the program ends on a signal.
    void addNotice(const QString &text);

    // Where held answers are kept on disk while their save fails (see RecoveryEntry); none
    // when empty.
    void setRecoveryFolder(const QString &folder);
    // At start, and with Ctrl+R while nothing is held: answers an earlier run on this tally
    // file kept because their save failed; the operator records them, keeps them for later, or
    // deletes them (asked again first).
    void offerRecoveredAnswers();
    // How a run whose lock could not be taken tries again, at every retry: nothing once it is
    // taken, else why not.
    void setLockRetry(std::function<std::optional<StoreStatus>()> retry);

    // Whatever the window shows at start beyond its own fixed texts: its title, the report, the
    // last answers, the note and the notice (the start's font check).
    QString textsShownAtStart() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMenu *answerBoxMenu();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString text1() const override;
    void setText1(const QString &text) override;
    void setText1Caret(qsizetype position) override;
    QString text2() const override;
    bool keepsStoredNote() const override;
    void setLabel1Caption(const QString &caption) override;
    void setLabel2Caption(const QString &caption) override;
    void reportRefreshed(const ReportTexts &texts) override;
    void showRecordingFailures(const QList<RecordingFailure> &failures) override;
    void eventHandled(const mRWINI::Batch::Result &result) override;

    void buildControls(const std::function<void(QWidget &)> &showWindow);
    void sizeWindow(double scale);
    void createControls();
    void placeControls();
    // Shift+Insert and the answer box's 粘贴: the clipboard into the box, and the notice says
    // what the paste records.
    void pasteIntoAnswers();
    // Commits the pending answers as Enter and OK do.
    void commitPending(const std::function<void()> &commit);
    void connectEvents();
    void connectTools();
    void Form_Load();
    void Label1_Click();
    bool Text1_KeyEvent(QKeyEvent *event);
    // The caption, the report's tooltip and the notice say whether the tally file is being
    // saved.
    void showSaveState();
    void showNotice();
    // Rewrites the recovery file while answers are held, and removes it once none are.
    void keepRecoveryFile();
    void focusAnswersAfterMouseClick(QObject *button);
    void keepNoteLayoutFast(int position, int added);

    QGroupBox *Frame2;
    QPlainTextEdit *Text2;
    QLabel *Label4;
    QLabel *Label1;
    QGroupBox *Frame1;
    QWidget *Picture1;
    QPushButton *Command2;
    QPushButton *Command1;
    QLineEdit *Text1;
    QLabel *Label2;
    QLabel *Label3;

    // The caption while the tally file is saved.
    QString title_;
    InputController controller_;
    HeldRetry *retry_;
    OperatorTools *tools_ = nullptr;
    HeldChoices *choices_ = nullptr;
    HeadsDownEntry *headsDown_ = nullptr;
    SharedView *shared_ = nullptr;
    ReportActions *printed_ = nullptr;
    VerifyEntry *verify_ = nullptr;
    // The operators' figures of this window's runs, and its entries.
    std::unique_ptr<TallyRuns> runs_;
    OperatorActions *operators_ = nullptr;
    // While Enter or OK commits the pending answers.
    bool committing_ = false;
    // How many answers the controller had recorded when the last event ended.
    int recordedAtLastEvent_ = 0;
    // The note as loaded, when its stored bytes could not be decoded exactly.
    std::optional<QString> inexactNote_;
    QString label1Caption_;
    NoticeBar *notice_ = nullptr;
    // The lines of the tools below the version line, top down: a tool adds its own.
    QList<QLabel *> toolLines_;
    // The group the answers go to, while one is set.
    QLabel *groupLine_ = nullptr;
    double scale_ = 1;
    // The report's eighth line (the share of correct answers) while the tally has a key.
    int keyLinePx_ = 0;
    QStringList reasons_;
    RecoveryOffers *recovery_;
    NoticeText noticeText_;
    // While the tally file cannot be saved: why the last save failed.
    std::optional<StoreStatus> saveFailure_;

    // Saves the note when typing in it pauses.
    QTimer *noteSaveTimer_;
    // The button whose mouse release is being handled, if any.
    QObject *mouseReleaseOn_ = nullptr;
    bool unloaded_ = false;
    bool endedCleanly_ = true;
    // A save whose flush failed has been reported, which happens once a run.
    bool unconfirmedSaveShown_ = false;
};
