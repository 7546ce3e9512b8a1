#include "application_setup.h"
#include "close_on_signal.h"
#include "command_line.h"
#include "display.h"
#include "file_replace.h"
#include "first_frame.h"
#include "form1.h"
#include "full_fonts.h"
#include "lock_use.h"
#include "mRWINI.h"
#include "message_box.h"
#include "printed_report/report_pdf.h"
#include "program_locale.h"
#include "qt_messages.h"
#include "raise_channel.h"
#include "resolved_path.h"
#include "save_mode.h"
#include "sound_loader.h"
#include "startup_font.h"
#include "style_pixmaps.h"
#include "tally_argument.h"
#include "tally_location.h"
#include "tally_lock.h"
#include "test/sheet_start.h"
#include "window_places.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// Reads the arguments without touching the window system, and runs what needs no window.
// Returns the exit status, or nothing when the window system is to start: for the window, or
// for a box that says why the file named cannot be used (*refusal).
std::optional<int> readArguments(int argc, char *argv[], CommandLine *line, QString *refusal) {
    QCoreApplication core(argc, argv);
    SetUpApplication();
    *line = ParseCommandLine(QCoreApplication::arguments());
    if (const std::optional<QByteArray> name = FirstNonUtf8Argument(argc, argv)) {
        // A shared tally's name is checked before anything is written, as a misuse.
        if (line->action == CommandLine::Action::Share &&
            line->sharedName == QString::fromLocal8Bit(*name)) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(QStringLiteral("共享统计名不是有效的 UTF-8，无法使用：%1")
                                        .arg(QString::fromUtf8(*name))));
            return 2;
        }
        const QString why =
            QStringLiteral("文件名不是有效的 UTF-8（可能来自 Windows 的 GBK 磁盘），"
                           "无法使用：\n%1")
                .arg(QString::fromUtf8(*name));
        // Only the window's start says it in a box; a command says it on standard error.
        if (line->action != CommandLine::Action::Window) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
        *refusal = why;
        return std::nullopt;
    }
    // A PDF report is laid out in the program's fonts: it is written once a GUI application is up.
    if (line->action == CommandLine::Action::Report && !line->pdf.isEmpty())
        return std::nullopt;
    if (line->action != CommandLine::Action::Window) {
        const CommandOutput output = RunWithoutWindow(*line);
        std::fwrite(output.out.constData(), 1, size_t(output.out.size()), stdout);
        std::fwrite(output.err.constData(), 1, size_t(output.err.size()), stderr);
        return output.status;
    }
    // With --sheets the name is the test's folder, checked when the window starts.
    if (!line->files.isEmpty() && line->sheets == 0)
        *refusal = WhyNotATallyFile(line->files.first());
    return std::nullopt;
}

// --report --pdf: the report written with a GUI application that needs no display.
int writePdfReport(int argc, char *argv[], const CommandLine &line) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetUpApplication();
    const CommandOutput output = PdfReportCommand(line.pdf, line.files);
    std::fwrite(output.out.constData(), 1, size_t(output.out.size()), stdout);
    std::fwrite(output.err.constData(), 1, size_t(output.err.size()), stderr);
    return output.status;
}

// The arguments' outcome (see readArguments), and whether there is a display to start on.
std::optional<int> runWithoutWindow(int argc, char *argv[], CommandLine *line, QString *refusal) {
    // Without arguments there is nothing to read: the window's start does not wait for an
    // application object of its own.
    if (argc > 1) {
        if (const std::optional<int> status = readArguments(argc, argv, line, refusal))
            return status;
    }
    if (line->action == CommandLine::Action::Report && !line->pdf.isEmpty())
        return writePdfReport(argc, argv, *line);
    if (HasDisplay())
        return std::nullopt;
    std::fprintf(stderr, "%s\n", qPrintable(refusal->isEmpty() ? NoDisplayMessage() : *refusal));
    return 1;
}

// Picks the tally file: the one named, or Sum.ini beside the program (or in the user's data
// folder when the program's folder cannot hold it). Returns the name the caption shows;
// *notice says where the tally went when the program's folder cannot be named.
QString useTallyFile(const CommandLine &line, TallyStore &store, QString *notice) {
    if (!line.files.isEmpty()) {
        const QString named = line.files.first();
        store.useFile(QFileInfo(named).absoluteFilePath());
        return QFileInfo(named).fileName();
    }
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!ProgramFolderNameIsUtf8()) {
        store.useFolder(ChooseTallyFolder(userFolder, userFolder, QStringLiteral("Sum.ini")));
        *notice = QStringLiteral("程序所在文件夹的名称不是有效的 UTF-8，无法使用程序旁的 "
                                 "Sum.ini。本次统计保存在 %1")
                      .arg(mRWINI::IniPath(QStringLiteral("Sum")));
        std::fprintf(stderr, "%s\n", qPrintable(*notice));
    } else {
        store.useFolder(ChooseTallyFolder(QApplication::applicationDirPath(), userFolder,
                                          QStringLiteral("Sum.ini")));
    }
    return QString();
}

// A window opened from another one (Ctrl+O) goes where that one asked, offset from it; one
// started from the shell goes offset from the last window of a running copy, as Ctrl+O would
// place it; the first one is centred.
void placeAsAsked(QWidget &form) {
    const QStringList at = qEnvironmentVariable("ZELVORA_WINDOW_AT").split(u',');
    qunsetenv("ZELVORA_WINDOW_AT");
    bool x = false;
    bool y = false;
    QPoint position(at.value(0).toInt(&x), at.value(1).toInt(&y));
    if (!x || !y) {
        const std::optional<QPoint> next = NextWindowPlace(RuntimeFolder(), WindowOffset);
        if (!next)
            return;
        position = *next;
    }
    const QRect screen = form.screen()->availableGeometry();
    form.move(std::clamp(position.x(), screen.left(),
                         std::max(screen.left(), screen.right() - form.width())),
              std::clamp(position.y(), screen.top(),
                         std::max(screen.top(), screen.bottom() - form.height())));
}

// The end of a window's run, once everything is saved: a sound thread that did not stop leaves
// only the media libraries' exit handlers, which would wait for a sound server that does not
// answer, so the process ends without them.
int EndOfRun(int status) {
    if (!EndSound()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace

int main(int argc, char *argv[]) {
    KeepQtMessages(AsksForQtMessages(argc, argv));
    ChooseProgramLocale();
    CommandLine line;
    QString refusal;
    if (const std::optional<int> status = runWithoutWindow(argc, argv, &line, &refusal))
        return *status;

    EndQuietlyWithoutDisplay();
    // Fontconfig starts and picks the Chinese font while the application connects to the
    // display; Qt asks it nothing before the first text is laid out.
    std::future<StartedFonts> fonts = StartFontsInBackground();
    QApplication app(argc, argv);
    // The full fonts, when the start used the small configuration: they follow the first frame.
    FullFonts fullFonts = UseChineseFont(std::move(fonts));
    WindowSystemReached();
    SetUpApplication();
    SetUpDesktop();
    if (!refusal.isEmpty()) {
        // A path in a box may need any font.
        UseFullFonts(std::exchange(fullFonts, {}));
        return RefuseStart(refusal);
    }

    if (line.sheets > 0) {
        WaitForTheWindowHandingOver();
        UseFullFonts(std::exchange(fullFonts, {}));
        return EndOfRun(RunSheetWindow(line.files.value(0, QStringLiteral(".")), line.sheets));
    }

    // The window's own tally store, in use for the whole run.
    TallyStore store;
    const StoreScope use(store);
    QString folderNotice;
    const QString shownFile = useTallyFile(line, store, &folderNotice);
    const QString tallyPath = mRWINI::IniPath(QStringLiteral("Sum"));
    // A file named on the command line has been checked before the window system started.
    if (line.files.isEmpty()) {
        if (const QString why = WhyNotATallyFile(tallyPath); !why.isEmpty())
            return RefuseStart(why);
    }
    // Every way of naming one file shares its lock and its raise channel.
    WaitForTheWindowHandingOver();
    TallyLock lock(ResolvedPath(tallyPath));
    if (const std::optional<QString> why = UseLock(lock, store, tallyPath))
        return RefuseStart(*why);

    // Shown as soon as it has its size and place: the desktop maps it while its controls are made.
    // The next window started from the shell opens offset from this one: its place is kept
    // before it is shown.
    std::optional<KeptWindowPlace> keptPlace;
    Form1 form(nullptr, shownFile, [&keptPlace](QWidget &window) {
        placeAsAsked(window);
        keptPlace.emplace(RuntimeFolder(), window.pos());
        window.show();
        // Before the first group box is drawn, while the desktop maps the window.
        PreloadGroupBoxFrame();
    });
    form.setRecoveryFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/未保存"));
    if (!folderNotice.isEmpty())
        form.addNotice(folderNotice);
    // A lock that could not be taken at start is tried again at every retry of a save.
    if (lock.outcome() == TallyLock::Outcome::Unavailable)
        form.setLockRetry([&lock, &store]() -> std::optional<StoreStatus> {
            if (lock.outcome() != TallyLock::Outcome::Unavailable)
                return std::nullopt;
            if (!lock.tryAgain())
                return StoreStatus::fromErrno(lock.error(), lock.path());
            const std::optional<SaveMode> mode = SaveModeFor(lock.outcome());
            if (!mode)
                return StoreStatus::of(StoreStatus::Code::NoLock, lock.path());
            store.setSaveMode(*mode);
            return std::nullopt;
        });
    if (lock.outcome() == TallyLock::Outcome::NoLocks)
        form.addNotice(QStringLiteral("此处的文件系统不支持文件锁，无法阻止两个 Zelvora 同时使用"
                                      "这个统计文件，请确保只打开一个窗口。"));
    CloseOnTerminationSignals(form);
    // The raise channel is not needed for the first frame: it opens once the window is up.
    if (lock.outcome() == TallyLock::Outcome::Locked ||
        lock.outcome() == TallyLock::Outcome::LockedInPlace)
        QTimer::singleShot(0, &form, [&form, tallyPath] {
            new RaiseListener(RaiseChannelName(tallyPath), &form, [&form] {
                form.showNormal();
                form.raise();
                form.activateWindow();
            });
        });
    QObject::connect(&app, &QApplication::aboutToQuit, &form, &Form1::unloadOnce);
    // A text the chosen font lacks (a note in another script, ⚠ in a notice) draws from the first
    // frame: the full fonts come first then.
    if (fullFonts && !ChineseFontDraws(form.textsShownAtStart()))
        SwitchToFullFonts(std::exchange(fullFonts, {}));
    // Once the first frame is out: every font, then the offer of the answers a crash left
    // unrecorded, whose boxes draw with every font in front of the window already drawn.
    AfterFirstFrame(&form, [&form, fullFonts] {
        SwitchToFullFonts(fullFonts);
        form.offerRecoveredAnswers();
    });
    const int quitStatus = app.exec();
    return EndOfRun(form.endedCleanly() ? quitStatus : 1);
}
