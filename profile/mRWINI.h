#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The profile store: single values of the tally file, addressed by section and key.
// Every call is one complete access to the file; nothing is cached between calls.
namespace mRWINI {

// Base name of the tally file. Empty at start; set once before the first ReadIni/WriteIni.
inline QString IniName;

// The stored value of Key in Section, read whole. When the file, the section or the key is
// missing or the value is empty, Default is written in its place (see WriteIni) and
// returned. When the file cannot be read (see ReadTallyFile: not a regular file, too large,
// a dangling link, a read error), Default is returned, nothing is written and the failure
// is kept for TakeWriteFailure.
QString ReadIni(QString Section, QString Key, QString Default);

// ReadIni without the text conversion: the stored bytes as they are, for a value whose
// encoding the caller decides (the note).
QByteArray ReadIniBytes(QString Section, QString Key, QByteArray Default);

// Stores Value under Key in Section, creating the file, the section or the key as needed.
// The file is replaced as ReplaceFileContent does: atomically, or in place where the folder
// refuses new files. A write that would not change the file's bytes is skipped. Raises nothing: a
// failure is kept for TakeWriteFailure. A write is refused, and fails, when the file exists but
// cannot be read (its content would be lost), when Section, Key or Value holds a CR or LF (it
// would break the file's lines), and when it would make the file larger than
// MaxTallyFileSize (the next start would refuse the file).
void WriteIni(QString Section, QString Key, QString Value);

// The full path of the profile file with base name Name: the program's directory, "/",
// Name and ".ini".
QString IniPath(QString Name);

// Makes IniPath use folder in place of the program's directory; an empty folder restores
// the program's own. Set at start-up when the program's directory cannot hold the file
// (see ChooseTallyFolder), and by tests, which must not touch the build tree's file.
void SetTallyFolder(const QString &folder);

struct WriteFailure {
    QString path;
    QString reason;
};

// The first write that failed since the last call, if any; taking it clears it.
std::optional<WriteFailure> TakeWriteFailure();

} // namespace mRWINI
