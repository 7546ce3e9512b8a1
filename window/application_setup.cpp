/*
 * Registers the application's name, organisation and version with Qt, the version joined from
 * three numbers with dots, and then calls InstallQtTranslations. The desktop file name is set by a
 * separate function, since it belongs to QGuiApplication.
 */
#include "application_setup.h"

#include "qt_translations.h"
#include "version.h"

#include <QApplication>

void SetUpApplication(QCoreApplication &app) {
    QCoreApplication::setApplicationName(QStringLiteral("Zelvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(ZelvoraVersionMajor)
                                                .arg(ZelvoraVersionMinor)
                                                .arg(ZelvoraVersionRevision));
    InstallQtTranslations(app);
}

void SetUpDesktop(QApplication &) {
    QGuiApplication::setDesktopFileName(QStringLiteral("com.korvel.Zelvora"));
}
