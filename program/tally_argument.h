#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Checks of a tally file named on the command line, made before any window opens.

// Why the file at path cannot be a tally file, in Chinese for the operator, or empty when it
// can: its folder must exist, every link on the way must lead somewhere and be one this
// account may follow (see ResolveLinks), and a file that exists must be a regular file of at
// most MaxTallyFileSize bytes that this account may read.
QString WhyNotATallyFile(const QString &path);

// The first of the arguments after the program's name that is not valid UTF-8 (a GBK name
// from a Windows disk, say), as its raw bytes; Qt would turn such bytes into U+FFFD and name
// another file. Nothing when all are valid.
std::optional<QByteArray> FirstNonUtf8Argument(int argc, char *argv[]);

// Whether the name of the program's own folder is valid UTF-8; Qt cannot name a folder whose
// name is not, so the tally file beside the program cannot be used.
bool ProgramFolderNameIsUtf8();
