#pragma once

#include "report.h"
#include "tools/group_dialog.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class ChartWindow;
class InputController;
class InputWindow;
class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

// The operator's tools beyond the window's own controls: take back and put back answers, a
// new tally with the old one archived, export and copy as a table, the chart, the tally's
// folder and a help box. Each tool is one QAction with its Chinese text and its shortcut,
// added to the window; the tools menu and the text boxes' menus show the same actions, so
// they never disagree. Each tool's work is one batch of the tally store.
class OperatorTools : public QObject {
    Q_OBJECT

public:
    OperatorTools(QWidget *window, InputWindow &io, InputController &controller,
                  const QString &tallyPath);

    // After every refresh of the report: the actions' states and the chart follow it.
    void tallyRefreshed(const ReportTexts &texts);
    // After every handled event: the entries say what taking back and putting back would do.
    void eventHandled() { refreshStepEntries(); }
    // The tools menu, at globalPosition; below standard's own entries when given.
    void showMenu(const QPoint &globalPosition, QMenu *standard = nullptr);
    // Whether event is the shortcut of taking back or putting back an answer.
    static bool isUndoOrRedo(const QKeyEvent *event);

    QAction *takeBack;
    QAction *putBack;
    QAction *newTally;
    QAction *exportCsv;
    QAction *copyTable;
    QAction *chart;
    QAction *openFolder;
    QAction *openTally;
    QAction *summarize;
    QAction *help;
    QAction *retrySave;
    QAction *setKey;
    QAction *sheets;
    QAction *group;

    // How the path of a file to save is chosen: a save dialog, which asks before it replaces
    // a file. Tests replace it.
    std::function<QString(const QString &caption, const QString &suggested, const QString &filter)>
        chooseSaveFile;
    // How tally files to open are chosen: an open dialog for one file, or for several when
    // several is true. Tests replace it.
    std::function<QStringList(const QString &caption, bool several)> chooseOpenFiles;
    // Starts a window of its own on a tally file: a new copy of the program, so each window
    // keeps its own lock. Tests replace it.
    std::function<bool(const QString &tallyFile)> startWindow;
    // The program that opens a folder in the file manager. Tests replace it.
    QString folderOpener;
    // The key the operator sets, from the key now (nothing when the box is cancelled); the
    // box of AnswerKeyDialog. Tests replace it.
    std::function<std::optional<QString>(const QString &key)> chooseKey;
    // The group the operator chooses, from the group now and its size (nothing when the box is
    // cancelled); the box of GroupDialog. Tests replace it.
    std::function<std::optional<GroupDialog::Choice>(AnswerGroup group, std::optional<qint64> size)>
        chooseGroup;
    // 整卷录入…: hands the window over to a test keyed a sheet at a time. Tests replace it.
    std::function<void()> startSheets;
    // Adds entries of other tools to the menu, after the tally's own.
    std::function<void(QMenu *menu)> addMoreEntries;
    // Whether the operator confirms a question; a message box. Tests replace it.
    std::function<bool(const QString &question)> confirm;
    // A question answered 是 or 否 (the default); a message box. Tests replace it.
    std::function<bool(const QString &question)> askYesNo;
    // A dialog that takes the keys is about to open: its sound cue.
    std::function<void()> dialogOpens;
    // Tells the operator in the notice line, for what heads-down typing must not miss.
    std::function<void(const QString &text)> notify;
    // What 重试保存 (Ctrl+R) does while nothing is held: offers the answers of earlier runs
    // left for later.
    std::function<void()> offerRecovered;
    // Takes (back) or puts back a step of another tool in place of the history's (a second pass
    // that stops and resumes); false, or unset, leaves it to the history.
    std::function<bool(bool back)> toolStep;
    // The entries of the other tools (the stack, the second pass, sound, the shared tally), in
    // every state they can be in, for F1, which lists every entry of the menu.
    std::function<QList<QAction *>()> moreEntries;
    // F1's text: the keys of the answer box, then every entry of the tools menu and its keys
    // (an entry's what's-this, where it has one, says more than its caption).
    QString helpText() const;
    // What the put back entry says while another tool has a step to put back ("继续核对");
    // nothing, or unset, while it has none.
    std::function<std::optional<QString>()> toolPutBack;
    // For a shared file, its own answers (the report shows the shared tally's); nothing, or
    // unset, for a file not shared.
    std::function<std::optional<qint64>()> sharedFileAnswers;

signals:
    // A new tally emptied the stored note; the note box follows.
    void noteReset();

private:
    QAction *addTool(const QString &text, const QList<QKeySequence> &keys,
                     void (OperatorTools::*slot)());
    void takeBackAnswer();
    // Takes back (back) or puts back the next step of the history.
    void moveStep(bool back);
    void putBackAnswer();
    void startNewTally();
    void exportAsCsv();
    void copyAsTable();
    void showChart();
    void openTallyFolder();
    void openOtherTally();
    void summarizeTallies();
    void showHelp();
    void startSheetEntry();
    void setGroup();
    void retrySaving();
    void setAnswerKey();
    // The take back and put back entries say what they would do.
    void refreshStepEntries();
    QList<QStringList> resultTable() const;
    void warn(const QString &text);

    QWidget *window_;
    InputWindow &io_;
    InputController &controller_;
    QString tallyPath_;
    ReportTexts last_;
    ChartWindow *chartWindow_ = nullptr;
    // Whether the window said that a shared file's groups stay on this machine.
    bool saidGroupsAreLocal_ = false;
};
