/*
 * Replaces Qt's abort for want of a display with the program's own message. The handler installed
 * here keeps the previous one for all other messages and reads a flag, set once the window system
 * is reached, that stops the filtering of Qt's platform warnings.
 */
#include "display.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtHandler = nullptr;
bool reached = false;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // Qt's English account of the failed connection would precede the program's own.
    if (!reached && type != QtFatalMsg && context.category &&
        QLatin1String(context.category).startsWith(QLatin1String("qt.qpa")))
        return;
    // Recognized by its wording: any other fatal message goes on below, and Qt aborts once the
    // handler returns.
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "%s\n", qPrintable(NoDisplayMessage()));
        std::fflush(stderr);
        // Returning would let Qt abort. _Exit need not flush streams, hence the fflush before it.
        std::_Exit(1);
    }
    if (qtHandler)
        qtHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString NoDisplayMessage() {
    return QStringLiteral("无法打开窗口：没有可用的图形显示（DISPLAY 或 WAYLAND_DISPLAY）。"
                          "不打开窗口查看统计结果，请用 zelvora --report 统计文件。");
}

void EndQuietlyWithoutDisplay() {
    qtHandler = qInstallMessageHandler(handleMessage);
}

void WindowSystemReached() {
    reached = true;
}
