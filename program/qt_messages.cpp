/*
 * Filters Qt's messages through one handler. The handler reads the flag at each message, so a
 * later KeepQtMessages call changes the choice from then on.
 */
#include "qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

bool passAll = false;

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtFatalMsg || passAll)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void KeepQtMessages(bool verbose) {
    passAll = verbose;
    qInstallMessageHandler(passOn);
}

bool AsksForQtMessages(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING"))
        return true;
    for (int i = 1; i < argc; ++i) {
        // What follows "--" is no option, even a file named --verbose.
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--verbose") == 0)
            return true;
    }
    return false;
}
