#pragma once

#include "input_controller.h"
#include "input_window.h"

#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class OperatorTools;
class QPushButton;
class QTimer;

// The program's one window: the input frame with the pending-answer box, its two buttons
// and the last-input line; the report frame with the report and the note; the version
// line. Building it runs the start-up (Load); closing it commits the pending answers and
// saves the note (Unload).
class Form1 : public QWidget, private InputWindow {
    Q_OBJECT

public:
    // shownFile: the name of a tally file named on the command line, shown in the caption
    // ("Zelvora - 第3题.ini"); without one the caption is "Zelvora".
    explicit Form1(QWidget *parent = nullptr, const QString &shownFile = QString());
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

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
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
    // A tool has told the operator of the failure in full; the window need not again.
    void saveFailureTold();

    void buildControls();
    void createControls();
    void placeControls(double scale);
    void connectEvents();
    void connectTools();
    void Form_Load();
    void Label1_Click();
    bool Text1_KeyEvent(QKeyEvent *event);
    // Shows what the controller and the store reported, after the event that caused it.
    void scheduleWarnings();
    void showWarnings();
    // The caption and the report's tooltip say whether the tally file is being saved.
    void showSaveState();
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
    OperatorTools *tools_ = nullptr;
    // The note as loaded, when its stored bytes could not be decoded exactly.
    std::optional<QString> inexactNote_;
    QString label1Caption_;
    QList<RecordingFailure> recordingFailures_;
    // The failure to tell the operator of at the next warnings, with the answers of every
    // event that failed since.
    struct FailureToShow {
        StoreStatus status;
        int unsavedAnswers = 0;
    };
    std::optional<FailureToShow> failureToShow_;
    // While the tally file cannot be saved: why the last save failed.
    std::optional<StoreStatus> saveFailure_;
    // A save whose content is in the file but whose flush failed, to tell of.
    std::optional<StoreStatus> unconfirmedSave_;
    bool warningsScheduled_ = false;
    // A warning was shown for the failure that still lasts; a save that works clears it.
    bool saveFailureShown_ = false;
    // Saves the note when typing in it pauses.
    QTimer *noteSaveTimer_;
    // The button whose mouse release is being handled, if any.
    QObject *mouseReleaseOn_ = nullptr;
    bool unloaded_ = false;
    bool endedCleanly_ = true;
    // A save whose flush failed has been reported, which happens once a run.
    bool unconfirmedSaveShown_ = false;
};
