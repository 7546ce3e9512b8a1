#include "application_setup.h"
#include "command_line.h"
#include "file_replace.h"
#include "form1.h"
#include "mRWINI.h"
#include "message_box.h"
#include "raise_channel.h"
#include "resolved_path.h"
#include "tally_location.h"
#include "tally_lock.h"
#include "termination_signals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace {

// Reads the command line without touching the window system, and runs what needs no
// window. Returns the exit status, or nothing when the window is to open.
std::optional<int> runWithoutWindow(int argc, char *argv[], CommandLine *line) {
    QCoreApplication core(argc, argv);
    SetUpApplication(core);
    *line = ParseCommandLine(QCoreApplication::arguments());
    if (line->action == CommandLine::Action::Window)
        return std::nullopt;
    const CommandOutput output = RunWithoutWindow(*line);
    std::fwrite(output.out.constData(), 1, size_t(output.out.size()), stdout);
    std::fwrite(output.err.constData(), 1, size_t(output.err.size()), stderr);
    return output.status;
}

// Why the tally file named on the command line cannot be opened, or empty when it can: its
// folder must exist, and a link must lead to a file.
QString whyNotOpenable(const QString &path) {
    const QFileInfo file(path);
    if (!file.absoluteDir().exists())
        return QStringLiteral("统计文件所在的文件夹不存在：\n%1").arg(file.absolutePath());
    if (file.isSymLink() && !file.exists())
        return QStringLiteral("统计文件是一个符号链接，而链接指向的文件不存在：\n%1")
            .arg(file.absoluteFilePath());
    return QString();
}

// Whether a window system can be reached, for a message box beside the message on standard
// error.
bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[]) {
    CommandLine line;
    if (const std::optional<int> status = runWithoutWindow(argc, argv, &line))
        return *status;

    if (!line.files.isEmpty()) {
        if (const QString why = whyNotOpenable(line.files.first()); !why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            if (hasDisplay()) {
                QApplication app(argc, argv);
                SetUpApplication(app);
                ShowMessage(nullptr, QMessageBox::Warning, QStringLiteral("Zelvora"), why);
            }
            return 1;
        }
    }

    QApplication app(argc, argv);
    SetUpApplication(app);
    SetUpDesktop();

    QString shownFile;
    if (line.files.isEmpty()) {
        mRWINI::SetTallyFolder(
            ChooseTallyFolder(QApplication::applicationDirPath(),
                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                              QStringLiteral("Sum.ini")));
    } else {
        const QString named = line.files.first();
        mRWINI::SetTallyFile(QFileInfo(named).absoluteFilePath());
        shownFile = QFileInfo(named).fileName();
    }
    const QString tallyPath = mRWINI::IniPath(QStringLiteral("Sum"));
    // Every way of naming one file shares its lock and its raise channel.
    const TallyLock lock(ResolvedPath(tallyPath));
    const QString raiseChannel = RaiseChannelName(tallyPath);
    if (lock.outcome() == TallyLock::Outcome::InUse) {
        AskToRaise(raiseChannel);
        const QString where =
            lock.holder().isEmpty() ? QString() : QStringLiteral("（%1）").arg(lock.holder());
        ShowMessage(nullptr, QMessageBox::Warning, QStringLiteral("Zelvora"),
                    QStringLiteral("计数文件正被另一个正在运行的 Zelvora%2使用：\n%1\n\n"
                                   "请使用已打开的窗口。")
                        .arg(tallyPath, where));
        return 1;
    }
    if (lock.outcome() == TallyLock::Outcome::Locked)
        RemoveLeftoverTemporary(tallyPath);

    Form1 form(nullptr, shownFile);
    OnTerminationSignals(&form, [&form] { form.close(); });
    if (lock.outcome() == TallyLock::Outcome::Locked)
        new RaiseListener(raiseChannel, &form, [&form] {
            form.showNormal();
            form.raise();
            form.activateWindow();
        });
    QObject::connect(&app, &QApplication::aboutToQuit, &form, &Form1::unloadOnce);
    form.show();
    return app.exec();
}
