#include "application_setup.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTest>

// The desktop knows the window: the desktop file name is the desktop entry's, and the
// entry's StartupWMClass is the window class Qt gives the window (the application name).
class ApplicationSetupTest : public QObject {
    Q_OBJECT

private slots:
    void desktopEntryMatchesTheWindow();
};

void ApplicationSetupTest::desktopEntryMatchesTheWindow() {
    SetUpApplication();
    SetUpDesktop();
    const QString entry = QStringLiteral(DESKTOP_FOLDER "/") + QGuiApplication::desktopFileName() +
                          QStringLiteral(".desktop");
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(desktop.value(QStringLiteral("StartupWMClass")).toString(),
             QCoreApplication::applicationName());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Zelvora"));
}

QTEST_MAIN(ApplicationSetupTest)
#include "application_setup_test.moc"
