#include "qt_translations.h"

#include "missing_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslations() {
    // Read once for the process: the command line's application and the window's share it.
    static QTranslator translator;
    static const bool loaded = translator.load(QStringLiteral("qtbase_zh_CN"),
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    static MissingQtTexts missing;
    // Installed first, it is asked last: for what Qt's file lacks.
    QCoreApplication::installTranslator(&missing);
    return loaded && QCoreApplication::installTranslator(&translator);
}
