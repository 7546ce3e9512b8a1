#include "form1.h"

#include "add_sum.h"
#include "app_icon.h"
#include "caption_breaks.h"
#include "first_frame.h"
#include "groups/groups_from_sheets.h"
#include "heads_down/heads_down.h"
#include "layout_scale.h"
#include "mRWINI.h"
#include "message_box.h"
#include "note_encoding.h"
#include "note_wrap.h"
#include "notice_bar.h"
#include "notice_text.h"
#include "operators/operator_actions.h"
#include "operators/tally_runs.h"
#include "paste_summary.h"
#include "radix.h"
#include "recovery/held_choices.h"
#include "recovery/held_retry.h"
#include "recovery/recovery_offers.h"
#include "report_print/report_actions.h"
#include "shared/shared_view.h"
#include "status_line.h"
#include "status_text.h"
#include "termination_signals.h"
#include "test/sheet_handover.h"
#include "tools/operator_tools.h"
#include "verify/verify_entry.h"
#include "version.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <limits>

namespace {

// How often held answers are saved again while no key is pressed.

// Labels show a CR LF of their caption as a line break.
QString displayed(const QString &caption) {
    return QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel *makeLabel(QWidget *parent, const QString &name) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

const QString copyHint = QStringLiteral("单击可复制统计结果");

bool isEnter(const QKeyEvent *event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

Form1::Form1(QWidget *parent, const QString &shownFile,
             const std::function<void(QWidget &)> &showWindow)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , title_(shownFile.isEmpty() ? QStringLiteral("Zelvora")
                                 : QStringLiteral("Zelvora - ") + shownFile)
    , controller_(*this)
    , retry_(new HeldRetry(controller_, this))
    , recovery_(new RecoveryOffers(
          this, controller_, [this](const QString &text) { addNotice(text); },
          [this](const QString &note) { Text2->setPlainText(note); }))
    , noticeText_(controller_, *recovery_, *retry_) {
    buildControls(showWindow);
    Form_Load();
}

Form1::~Form1() = default;

void Form1::buildControls(const std::function<void(QWidget &)> &showWindow) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(title_);
    sizeWindow(LayoutScale(font()));
    if (showWindow)
        showWindow(*this);
    createControls();
    placeControls();
    connectEvents();
    connectTools();
    // Controls made after the window is shown are not shown with it: they are shown now, unless
    // hidden on purpose, as showing the window afterwards would.
    if (isVisible()) {
        for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                control->show();
        }
    }
}

// The layout's twips at scale; the window keeps this size, centred on the screen.
void Form1::sizeWindow(double scale) {
    scale_ = scale;
    setFixedSize(ScaledRect(0, 0, 3450, 3255, scale).size());
    const QRect available = screen()->availableGeometry();
    move(available.center() - rect().center());
}

void Form1::createControls() {
    setWindowIcon(AppIcon());

    Frame2 = new QGroupBox(QStringLiteral("统计结果"), this);
    Text2 = new QPlainTextEdit(Frame2);
    Label4 = makeLabel(Frame2, QStringLiteral("Label4"));
    Label1 = makeLabel(Frame2, QStringLiteral("Label1"));
    Frame1 = new QGroupBox(QStringLiteral("输入"), this);
    Picture1 = new QWidget(Frame1);
    Command2 = new QPushButton(QStringLiteral("清空"), Picture1);
    Command1 = new QPushButton(QStringLiteral("确定"), Picture1);
    Text1 = new QLineEdit(Picture1);
    Label2 = makeLabel(Picture1, QStringLiteral("Label2"));
    Label3 = makeLabel(this, QStringLiteral("Label3"));
    notice_ = new NoticeBar(this);

    Frame2->setObjectName(QStringLiteral("Frame2"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Label4->setText(QStringLiteral("备注:"));
    Label4->setBuddy(Text2);

    Text1->setAccessibleName(QStringLiteral("答案输入框"));
    Text1->setAccessibleDescription(QStringLiteral("输入答案字母 A 到 D，或数字 1 到 4"));
    Text2->setAccessibleName(QStringLiteral("备注"));
    Label1->setAccessibleDescription(copyHint);
    Label1->setToolTip(copyHint);
    Label2->setAccessibleDescription(QStringLiteral("最后记录的五个答案和待记录的答案"));

    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text2->setTabChangesFocus(true);
    Text1->setMaxLength(std::numeric_limits<int>::max());
    // Answers are plain keystrokes: an input method must not compose them.
    Text1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
}

// The layout's twips at the window's scale.
void Form1::placeControls() {
    // Containers are placed before what they hold; Label2 is sized to cut its text.
    const double scale = scale_;
    const auto place = [scale](QWidget *control, int left, int top, int width, int height) {
        control->setGeometry(InsideContainer(ScaledRect(left, top, width, height, scale),
                                             control->parentWidget()->size()));
    };
    place(Frame2, 120, 1200, 3255, 1695);
    place(Text2, 1920, 360, 1215, 1215);
    place(Label4, 1920, 180, 1215, 255);
    place(Label1, 120, 240, 1815, 1335);
    place(Frame1, 120, 120, 3255, 975);
    place(Picture1, 120, 240, 3015, 615);
    place(Command2, 1920, 0, 1095, 375);
    place(Command1, 720, 0, 1095, 375);
    place(Text1, 0, 60, 495, 270);
    Label2->setGeometry(ScaledRect(0, 420, 3015, 255, scale));
    place(Label3, 120, 3000, 3255, 255);

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text2);
    Text1->setFocus();
}

// Delivers the events that the program handles, and no others.
void Form1::connectEvents() {
    connect(Text1, &QLineEdit::textChanged, this, [this] { controller_.text1Changed(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        commitPending([this] { controller_.CommitInput(); });
        focusAnswersAfterMouseClick(Command1);
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        controller_.clear();
        focusAnswersAfterMouseClick(Command2);
    });
    // Esc clicks the clear button at once, whichever control has the focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { runs_->correction(); });
    connect(escape, &QShortcut::activated, Command2, &QPushButton::click);
    Text1->installEventFilter(this);
    Label1->installEventFilter(this);
    Command1->installEventFilter(this);
    Command2->installEventFilter(this);
    Text2->installEventFilter(this);
}

// The tools live in a context menu and in shortcuts; the window's own controls stay as they
// are. The text boxes keep their standard menus, with the tools below them.
void Form1::connectTools() {
    tools_ = new OperatorTools(this, *this, controller_, mRWINI::IniPath(QStringLiteral("Sum")));
    // 放弃 clears the caption and the notice at once.
    choices_ = new HeldChoices(
        this, controller_, *tools_, [this](const QString &text) { addNotice(text); },
        [this] {
            saveFailure_.reset();
            keepRecoveryFile();
            showSaveState();
        });
    headsDown_ =
        new HeadsDownEntry(this, controller_, [this](const QString &text) { addNotice(text); });
    // The report of this window's tally file, as it is saved.
    printed_ = new ReportActions(
        this,
        []() -> ReportActions::Content {
            const QString path =
                QFileInfo(mRWINI::IniPath(QStringLiteral("Sum"))).absoluteFilePath();
            return [path] { return ContentOfFiles({path}); };
        },
        [this](const QString &text) { addNotice(text); });
    addAction(printed_->print);
    addAction(printed_->exportPdf);
    tools_->addMoreEntries = [this](QMenu *menu) {
        headsDown_->addEntries(menu);
        verify_->addEntries(menu);
        shared_->addEntries(menu);
        menu->addSeparator();
        menu->addAction(printed_->print);
        menu->addAction(printed_->exportPdf);
        menu->addSeparator();
        menu->addAction(operators_->setOperator);
        menu->addAction(operators_->showFigures);
    };
    tools_->offerRecovered = [this] { offerRecoveredAnswers(); };
    tools_->notify = [this](const QString &text) { addNotice(text); };
    tools_->startSheets = [this] {
        const QString tally = mRWINI::IniPath(QStringLiteral("Sum"));
        if (const QString folder = ChooseTestFolder(*this, tally); !folder.isEmpty())
            HandOverToSheets(*this, tally, folder);
    };
    tools_->dialogOpens = [this] { headsDown_->dialogOpens(); };
    connect(headsDown_, &HeadsDownEntry::shownChanged, this, &Form1::showNotice);
    // The sound setting is read once the first frame is out: starting never waits for sound,
    // and the speech engine, which takes seconds to list its voices, starts on its own thread.
    AfterFirstFrame(this, [this] { headsDown_->readSoundSetting(); });
    shared_ = new SharedView(this, controller_,
                             QFileInfo(mRWINI::IniPath(QStringLiteral("Sum"))).absoluteFilePath(),
                             [this](const QString &text) { addNotice(text); });
    connect(shared_, &SharedView::shownChanged, this, &Form1::showNotice);
    tools_->sharedFileAnswers = [this] { return shared_->fileAnswers(); };
    verify_ = new VerifyEntry(this, controller_, *headsDown_,
                              [this](const QString &text) { addNotice(text); });
    connect(verify_, &VerifyEntry::shownChanged, this, &Form1::showNotice);
    const QString tally = QFileInfo(mRWINI::IniPath(QStringLiteral("Sum"))).absoluteFilePath();
    runs_ = std::make_unique<TallyRuns>(controller_, tally, [this]() -> std::optional<QString> {
        return verify_->running() ? std::optional(verify_->keyer()) : std::nullopt;
    });
    verify_->verified = [this](const VerifyStep &step) { runs_->verified(step); };
    headsDown_->keyer = [this] { return runs_->entryOperator(); };
    operators_ =
        new OperatorActions(this, QFileInfo(tally).absolutePath(), [this](const QString &name) {
            const QString said = runs_->rename(name);
            addNotice(said.isEmpty() ? QStringLiteral("操作员：%1").arg(name) : said);
        });
    tools_->toolStep = [this](bool back) { return verify_->takeOrPutBack(back); };
    tools_->moreEntries = [this] {
        return QList<QAction *>{
            headsDown_->cycleSound,  headsDown_->startStack, headsDown_->endStack,
            verify_->verifyStack,    verify_->align,         shared_->share,
            shared_->unshare,        printed_->print,        printed_->exportPdf,
            operators_->setOperator, operators_->showFigures};
    };
    tools_->toolPutBack = [this] { return verify_->putBackText(); };
    // The stack's line comes first, then the second pass's, then the shared tally's.
    groupLine_ = MakeStatusLine(this, QStringLiteral("GroupLine"), false);
    toolLines_ = {headsDown_->line(), groupLine_, verify_->line(), shared_->line()};
    // A shared file's link starts once the window is up, as sound does.
    QTimer::singleShot(0, shared_, &SharedView::start);
    for (QWidget *box : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2)}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
            const std::unique_ptr<QMenu> menu(box == Text1 ? answerBoxMenu()
                                                           : Text2->createStandardContextMenu());
            tools_->showMenu(box->mapToGlobal(at), menu.get());
        });
    }
    // The Menu key and Shift+F10 open the menu of the control that has the focus.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : this;
            const QPoint centre = focused->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, centre,
                                    focused->mapToGlobal(centre));
            QApplication::sendEvent(focused, &event);
        });
    }
    connect(tools_, &OperatorTools::noteReset, this, [this] {
        Text2->clear();
        noteSaveTimer_->stop();
        inexactNote_.reset();
    });
}

// The answer box's own menu as its keys are: Ctrl+V is discarded there, so 粘贴 shows
// Shift+Insert; Ctrl+Z and Ctrl+Y take back and put back answers, so the box's own undo and
// redo are not offered.
QMenu *Form1::answerBoxMenu() {
    // Qt names the entries only in their text: the key after the tab.
    const auto keyOf = [](const QAction *action) { return action->text().section(u'\t', 1); };
    const auto keyText = [](QKeySequence::StandardKey key) {
        return QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QMenu *menu = Text1->createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        const QString key = keyOf(action);
        if (key.isEmpty())
            continue;
        if (key == keyText(QKeySequence::Undo) || key == keyText(QKeySequence::Redo)) {
            menu->removeAction(action);
        } else if (key == keyText(QKeySequence::Paste)) {
            action->setText(
                action->text().section(u'\t', 0, 0) + u'\t' +
                QKeySequence(Qt::SHIFT | Qt::Key_Insert).toString(QKeySequence::NativeText));
            // The menu's paste says what it recorded, as Shift+Insert does.
            action->disconnect();
            connect(action, &QAction::triggered, this, &Form1::pasteIntoAnswers);
        }
    }
    return menu;
}

void Form1::contextMenuEvent(QContextMenuEvent *event) {
    tools_->showMenu(event->globalPos());
}

void Form1::Form_Load() {
    mRWINI::IniName = QStringLiteral("Sum");
    QString unsettled;
    controller_.handle([this, &unsettled] {
        unsettled = runs_->settleEarlier();
        // An item of a test shows what the sheets give it; its typing changes no sheet.
        controller_.sheetFigures = SheetFiguresOfItem(mRWINI::IniPath(mRWINI::IniName),
                                                      mRWINI::ReadIniFile().value_or(QByteArray()));
        controller_.text1Changed();
        Label3->setText(QStringLiteral("软件作者：Korvel，版本号：%1.%2.%3")
                            .arg(ZelvoraVersionMajor)
                            .arg(ZelvoraVersionMinor)
                            .arg(ZelvoraVersionRevision));
        const StoredNote note = DecodeStoredNote(
            mRWINI::ReadIniBytes(QStringLiteral("Note"), QStringLiteral("Note"), QByteArray()),
            u"\n");
        Text2->setWordWrapMode(NoteWrapMode(note.text));
        Text2->setPlainText(note.text);
        if (!note.exact)
            inexactNote_ = text2();
    });
    if (!unsettled.isEmpty())
        addNotice(unsettled);
    // A note edited and then lost to a crash would be gone: it is saved once typing pauses.
    noteSaveTimer_ = new QTimer(this);
    noteSaveTimer_->setSingleShot(true);
    noteSaveTimer_->setInterval(1000);
    connect(Text2, &QPlainTextEdit::textChanged, noteSaveTimer_, qOverload<>(&QTimer::start));
    connect(Text2->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepNoteLayoutFast(position, added); });
    connect(noteSaveTimer_, &QTimer::timeout, this, [this] { controller_.saveNote(); });
}

void Form1::setLockRetry(std::function<std::optional<StoreStatus>()> retry) {
    retry_->setLockRetry(std::move(retry));
    showSaveState();
}

void Form1::AddSum(quint8 Choice) {
    ::AddSum(Choice);
}

QString Form1::进制转换(const QString &被转换文本, qint16 被转换进制, qint16 转换的进制) {
    return ::进制转换(被转换文本, 被转换进制, 转换的进制);
}

// Never asks: the pending answers are recorded (and what is held tried once more); what could
// not be saved goes to standard error.
void Form1::unloadOnce() {
    if (unloaded_)
        return;
    unloaded_ = true;
    controller_.CommitInput();
    if (const QString unlogged = runs_->end(); !unlogged.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(unlogged));
    shared_->closing();
    const StoreStatus whole = controller_.writeTornFileWhole();
    recovery_->dropPendingMark();
    endedCleanly_ = controller_.held().isEmpty() && whole.ok();
    if (!whole.ok())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("统计文件只写了一半，无法改回完整的内容：%1")
                                    .arg(DescribeStatus(whole))));
    if (!controller_.unsavedAnswers().isEmpty())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("未保存的答案：") + controller_.unsavedAnswers()));
    else if (controller_.held().noteUnsaved)
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("备注未保存")));
}

void Form1::closeEvent(QCloseEvent *event) {
    if (!unloaded_ && !EndingOnSignal()) {
        controller_.CommitInput();
        if (!choices_->askBeforeClosing([this] { return saveFailure_; })) {
            event->ignore();
            return;
        }
        // With answers still held, the box has said already why the file stays torn.
        if (controller_.held().isEmpty())
            choices_->writeTornFileForClosing();
    }
    unloadOnce();
    event->accept();
}

bool Form1::eventFilter(QObject *watched, QEvent *event) {
    // The answer box claims Ctrl+Z and Ctrl+Shift+Z for itself; they belong to the tools.
    if (watched == Text1 && event->type() == QEvent::ShortcutOverride &&
        OperatorTools::isUndoOrRedo(static_cast<QKeyEvent *>(event))) {
        runs_->correction();
        event->ignore();
        return true;
    }
    if (watched == Text1 && event->type() == QEvent::KeyPress)
        return Text1_KeyEvent(static_cast<QKeyEvent *>(event));
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            Label1->rect().contains(mouse->position().toPoint()))
            Label1_Click();
    }
    // The button's click comes inside the handling of this release.
    if ((watched == Command1 || watched == Command2) &&
        event->type() == QEvent::MouseButtonRelease) {
        mouseReleaseOn_ = watched;
        QTimer::singleShot(0, this, [this] { mouseReleaseOn_ = nullptr; });
    }
    if (watched == Text2 && event->type() == QEvent::FocusOut && noteSaveTimer_->isActive()) {
        noteSaveTimer_->stop();
        controller_.saveNote();
    }
    return QWidget::eventFilter(watched, event);
}

// KeyDown, then KeyPress: returns true when the keystroke is discarded.
bool Form1::Text1_KeyEvent(QKeyEvent *event) {
    runs_->key(*event);
    if (isEnter(event)) {
        commitPending([this] { controller_.keyDown(13); });
        return true;
    }
    if (event->matches(QKeySequence::Paste) && event->key() == Qt::Key_V) {
        addNotice(QStringLiteral("粘贴请用 Shift+Insert"));
        headsDown_->keyDropped();
        return true;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier) {
        pasteIntoAnswers();
        return true;
    }
    // Keys that type no character (arrows, Delete, Tab) are the box's own. In the second pass of
    // a stack, each letter's cue is the comparison's own.
    const auto keyTaken = [this](QChar letter) {
        if (!verify_ || !verify_->running())
            headsDown_->keyTaken(letter);
    };
    const QString typed = event->text();
    // A full-width answer (an input method in full-width mode) is typed as the ASCII one.
    const QString text = InputController::narrowAnswers(typed);
    if (text != typed && InputController::filterKeyPress(text.isEmpty() ? 0 : text[0].unicode())) {
        keyTaken(InputController::mappedText(text)[0]);
        Text1->insert(text);
        return true;
    }
    if (text.isEmpty() || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Tab ||
        event->key() == Qt::Key_Backtab)
        return false;
    const bool dropped = std::any_of(text.begin(), text.end(), [](QChar c) {
        return InputController::filterKeyPress(c.unicode()) == 0;
    });
    if (dropped)
        headsDown_->keyDropped();
    else if (const QString letter = InputController::mappedText(text.left(1)); letter >= u'A')
        keyTaken(letter[0]);
    return dropped;
}

// A paste into the answer box records what it holds beyond four, and the notice says what: the
// answers recorded and pending, and the other letters that go under keys of their own.
void Form1::pasteIntoAnswers() {
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    runs_->setPasting(true);
    Text1->insert(pasted);
    runs_->setPasting(false);
    addNotice(PasteSummary(pasted, Text1->text()));
}

void Form1::commitPending(const std::function<void()> &commit) {
    committing_ = true;
    commit();
    committing_ = false;
}

void Form1::Label1_Click() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(label1Caption_);
    ShowMessage(this, QMessageBox::Information, QStringLiteral("下列内容已复制："),
                displayed(label1Caption_));
}

QString Form1::textsShownAtStart() const {
    return windowTitle() + Label1->text() + Label2->text() + Text2->toPlainText() + notice_->text();
}

QString Form1::text1() const {
    return Text1->text();
}

void Form1::setText1(const QString &text) {
    Text1->setText(text);
}

void Form1::setText1Caret(qsizetype position) {
    Text1->setCursorPosition(int(position));
}

// The raw text keeps no-break spaces, which the plain text turns into blanks.
QString Form1::text2() const {
    QString text = Text2->document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

bool Form1::keepsStoredNote() const {
    return inexactNote_ && *inexactNote_ == text2();
}

void Form1::setLabel1Caption(const QString &caption) {
    label1Caption_ = caption;
    Label1->setText(displayed(caption));
}

void Form1::setLabel2Caption(const QString &caption) {
    // A second pass shows its own letters, nothing of the first.
    const std::optional<QString> pass = verify_ ? verify_->lastInputShown() : std::nullopt;
    Label2->setText(displayed(pass.value_or(caption)));
}

void Form1::reportRefreshed(const ReportTexts &texts) {
    if (tools_)
        tools_->tallyRefreshed(texts);
    if (headsDown_)
        headsDown_->refreshed(texts, Text1->text().size(), controller_.held().letters.size());
    if (groupLine_ && ShowStatusLine(groupLine_, GroupLineText(texts.group, texts.groups), false))
        showNotice();
    // With an answer key the report has an eighth line: the report grows by it, and the
    // window with it; ⚠ ends that line when the counts give reasons, which the tooltip lists.
    reasons_ = texts.analysis ? DescribeReasons(texts.analysis->reasons) : QStringList();
    // The key's line breaks where the report is narrow, only between its parts: the report
    // grows by what it needs.
    if (texts.analysis)
        Label1->setText(BreakBetweenParts(
            displayed(label1Caption_) + (reasons_.isEmpty() ? QString() : QStringLiteral(" ⚠")),
            Label1->fontMetrics(), Label1->contentsRect().width()));
    Label1->setWordWrap(texts.analysis.has_value());
    const int needed =
        texts.analysis ? Label1->heightForWidth(Label1->width()) - (Label1->height() - keyLinePx_)
                       : 0;
    const int extra = std::max(0, needed);
    if (extra != keyLinePx_) {
        const int change = extra - keyLinePx_;
        keyLinePx_ = extra;
        Label1->resize(Label1->width(), Label1->height() + change);
        Frame2->resize(Frame2->width(), Frame2->height() + change);
        Label3->move(Label3->x(), Label3->y() + change);
    }
    // The tooltip and the notice follow once the event is handled (eventHandled).
}

void Form1::showRecordingFailures(const QList<RecordingFailure> &failures) {
    QStringList reasons;
    for (const RecordingFailure &failure : failures)
        reasons << QStringLiteral("%1（%2 个）：%3")
                       .arg(failure.letter)
                       .arg(failure.answers)
                       .arg(DescribeStatus(failure.status));
    addNotice(QStringLiteral("以下答案未能记录：") + reasons.join(QStringLiteral("；")));
}

void Form1::eventHandled(const mRWINI::Batch::Result &result) {
    using Outcome = mRWINI::Batch::Outcome;
    if (result.outcome == Outcome::Failed)
        saveFailure_ = result.status;
    else if (result.saved())
        saveFailure_.reset();
    if (result.unconfirmed) {
        // The answers are in the file: typing them again would count them twice.
        if (!std::exchange(unconfirmedSaveShown_, true))
            addNotice(QStringLiteral("已保存，但未能确认已写入磁盘：%1")
                          .arg(DescribeStatus(result.status)));
    } else if (result.outcome != Outcome::Failed && !result.status.ok() &&
               !(result.status.code == StoreStatus::Code::ChangedElsewhere &&
                 controller_.heldWaitsForOperator())) {
        // Held answers that no longer went in wait for the operator: the notice asks already.
        addNotice(DescribeSaveFailure(QDir::toNativeSeparators(result.status.path), result.status));
    }
    noticeText_.eventHandled(result.saved());
    if (tools_)
        tools_->eventHandled();
    if (headsDown_) {
        const int recorded = controller_.recordedAnswers();
        headsDown_->eventHandled(result, recorded > recordedAtLastEvent_, committing_);
        recordedAtLastEvent_ = recorded;
    }
    if (shared_)
        shared_->eventHandled(result);
    if (verify_)
        verify_->eventHandled(result);
    keepRecoveryFile();
    showSaveState();
}

void Form1::addNotice(const QString &text) {
    if (EndingOnSignal()) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace(u'\n', u' ')));
        return;
    }
    noticeText_.add(text);
    showSaveState();
}

void Form1::keepRecoveryFile() {
    recovery_->keep(text2());
}

void Form1::setRecoveryFolder(const QString &folder) {
    recovery_->setFolder(folder);
}

void Form1::offerRecoveredAnswers() {
    recovery_->offer();
    showSaveState();
}

// After a mouse click on a button, typing goes on in the answer box; Esc and Enter leave
// the focus where it is.
void Form1::focusAnswersAfterMouseClick(QObject *button) {
    if (std::exchange(mouseReleaseOn_, nullptr) == button)
        Text1->setFocus(Qt::MouseFocusReason);
}

// Typed or pasted text that holds a long run without a break makes the note box wrap anywhere.
void Form1::keepNoteLayoutFast(int position, int added) {
    if (added <= 0 || Text2->wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    const QTextDocument *document = Text2->document();
    const QTextBlock first = document->findBlock(position);
    const QTextBlock last = document->findBlock(position + added);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (NoteWrapMode(block.text()) == QTextOption::WrapAnywhere) {
            Text2->setWordWrapMode(QTextOption::WrapAnywhere);
            return;
        }
        if (block == last)
            return;
    }
}

void Form1::showSaveState() {
    retry_->follow();
    setWindowTitle(saveFailure_ ? title_ + QStringLiteral("（未保存）") : title_);
    QString tip = copyHint;
    if (!reasons_.isEmpty())
        tip += QStringLiteral("\n\n提示：\n") + reasons_.join(u'\n');
    if (saveFailure_)
        tip += QStringLiteral("\n\n统计文件未保存：%1\n原因：%2")
                   .arg(saveFailure_->path, DescribeStatus(*saveFailure_));
    Label1->setToolTip(tip);
    showNotice();
}

// The notice says what is held and why, with what can be done, and the warnings that came
// while the operator typed; the window grows downward to fit it.
void Form1::showNotice() {
    const NoticeText::Shown shown = noticeText_.compose(
        saveFailure_, choices_, headsDown_ ? headsDown_->soundNotice() : QString());
    QSize base = ScaledRect(0, 0, 3450, 3255, scale_).size() + QSize(0, keyLinePx_);
    const QRect row = InsideContainer(ScaledRect(120, 0, 3255, 0, scale_), base);
    notice_->show(shown.lines.join(u'\n'), shown.actions);
    notice_->fit(row.width());
    // The tools' lines below the version line, in their order; no control above them moves.
    for (QLabel *line : toolLines_) {
        if (line->isHidden())
            continue;
        FitStatusLine(line, row.width());
        // A line that wraps grows downward by what it needs.
        const int lineHeight = std::max(ScaledRect(0, 0, 0, 255, scale_).height(),
                                        line->wordWrap() ? line->heightForWidth(row.width()) : 0);
        line->setGeometry(row.x(), base.height(), row.width(), lineHeight);
        base.rheight() += lineHeight;
    }
    const int height = shown.lines.isEmpty() ? 0 : notice_->heightAt(row.width());
    notice_->setGeometry(row.x(), base.height(), row.width(), height);
    setFixedSize(base.width(), base.height() + (height > 0 ? height + row.x() : 0));
}
