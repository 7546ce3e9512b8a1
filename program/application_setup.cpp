/*
 * Gives the running application its names, version and Qt texts, and, in a separate step for runs
 * with a window, its desktop file name.
 */
#include "application_setup.h"

#include "qt_translations.h"
#include "version.h"

#include <QGuiApplication>

void SetUpApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Zelvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Korvel"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ZelvoraVersionText));
    InstallQtTranslations();
}

void SetUpDesktop() {
    QGuiApplication::setDesktopFileName(QStringLiteral("com.korvel.Zelvora"));
}
