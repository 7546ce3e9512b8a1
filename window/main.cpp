#include "application_setup.h"
#include "file_replace.h"
#include "form1.h"
#include "mRWINI.h"
#include "message_box.h"
#include "raise_channel.h"
#include "tally_location.h"
#include "tally_lock.h"
#include "termination_signals.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    SetUpApplication(app);

    mRWINI::SetTallyFolder(
        ChooseTallyFolder(QApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                          QStringLiteral("Sum.ini")));
    const QString tallyPath = mRWINI::IniPath(QStringLiteral("Sum"));
    const TallyLock lock(tallyPath);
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

    Form1 form;
    CloseOnTerminationSignals(&form);
    if (lock.outcome() == TallyLock::Outcome::Locked)
        new RaiseListener(raiseChannel, &form);
    QObject::connect(&app, &QApplication::aboutToQuit, &form, &Form1::unloadOnce);
    form.show();
    return app.exec();
}
