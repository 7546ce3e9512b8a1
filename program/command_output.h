#pragma once

#include <QByteArray>

// What a run without a window prints, and its exit status.
struct CommandOutput {
    QByteArray out;
    QByteArray err;
    int status = 0;
};
