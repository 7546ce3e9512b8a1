#include "application_setup.h"

#include "qt_translations.h"

#include <QApplication>

void SetUpApplication(QApplication &app) {
    QApplication::setApplicationName(QStringLiteral("Zelvora"));
    QApplication::setOrganizationName(QStringLiteral("Korvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.korvel.Zelvora"));
    InstallQtTranslations(app);
}
