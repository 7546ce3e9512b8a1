#pragma once

// Qt's and its drivers' own messages (warnings of the platform, of a broken database link) are
// English, and the program says in Chinese what the operator needs: they stay off standard
// error, but for fatal ones, unless the run asks for them (see AsksForQtMessages); then they
// go as Qt writes them, in its message pattern.
void KeepQtMessages(bool verbose);

// Whether the run asks for Qt's messages: --verbose among the arguments (the program's name
// first) before "--", or QT_FORCE_STDERR_LOGGING set, as Qt's own logging is asked for.
bool AsksForQtMessages(int argc, char *argv[]);
