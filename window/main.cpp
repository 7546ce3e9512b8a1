#include "form1.h"
#include "mRWINI.h"
#include "message_box.h"
#include "tally_location.h"
#include "tally_lock.h"
#include "termination_signals.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvora"));
    QApplication::setOrganizationName(QStringLiteral("Korvel"));

    mRWINI::SetTallyFolder(
        ChooseTallyFolder(QApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                          QStringLiteral("Sum.ini")));
    const QString tallyPath = mRWINI::IniPath(QStringLiteral("Sum"));
    const TallyLock lock(tallyPath);
    if (lock.outcome() == TallyLock::Outcome::InUse) {
        ShowMessage(nullptr, QMessageBox::Warning, QStringLiteral("Zelvora"),
                    QStringLiteral("计数文件正被另一个正在运行的 Zelvora 使用：\n%1\n\n"
                                   "请使用已打开的窗口。")
                        .arg(tallyPath));
        return 1;
    }

    Form1 form;
    CloseOnTerminationSignals(&form);
    QObject::connect(&app, &QApplication::aboutToQuit, &form, &Form1::unloadOnce);
    form.show();
    return app.exec();
}
