#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// A tally file joined to a shared tally, as its section "Shared" holds it: the libpq service
// that names the server ("Service"), the shared tally's name ("Tally"), this file's client id
// on the server ("Client", a UUID), where that id was made ("Place", a digest of the machine's
// id and the file's path) and the last event number given ("Sequence"). No password is ever
// kept here: the service file, ~/.pgpass or a certificate holds it.
struct SharedSetting {
    QString service;
    QString tally;
    QString client;
    QByteArray place;
    qint64 sequence = 0;
};

// The setting of content, nothing when the file is not shared (no "Shared" section, or one
// without a service, a tally or a client id).
std::optional<SharedSetting> ReadSharedSetting(QByteArrayView content);

// content with setting in its "Shared" section; every other line keeps its bytes.
QByteArray WithSharedSetting(QByteArrayView content, const SharedSetting &setting);

// The sections in which a shared file keeps what has happened to it ("Shared", "Outbox",
// "SharedRefused", "SharedHistory"): events of their own change them, and a take back, itself
// a new event with a negative change, never reverts them.
QList<QByteArrayView> SharedBookkeepingSections();

// content without "Shared" and "Outbox": the file as it was before it was shared.
QByteArray WithoutSharing(QByteArrayView content);

// Where a client id is made: a digest of the machine's id and the file's real path (links
// resolved; the path as given when the file is missing), so that a file copied to another
// folder or machine gets a client id of its own, while a link, a relative path and the real
// path are one file.
QByteArray PlaceOf(const QString &absolutePath);
// The digest of 1.1.21, made from the absolute path as given, links and all.
QByteArray UnresolvedPlaceOf(const QString &absolutePath);

// Whether name can be a libpq service's name: not empty, of letters, digits, "_", "-" and "."
// only, so that it cannot add an option of its own to a connection string.
bool IsServiceName(const QString &name);

// The longest name of a shared tally, in characters (code points), as the server allows.
constexpr qsizetype SharedTallyNameLimit = 200;

// The NAME of "SERVICE/NAME": what follows the first "/" (all of text without one).
QString SharedTallyNameOf(const QString &text);

// Whether "SERVICE/NAME" names a service and a shared tally: both non-empty, the service of
// letters, digits, "_", "-" and ".", the name of no control character and at most
// SharedTallyNameLimit characters. On success *service and *tally are set.
bool ParseSharedName(const QString &text, QString *service, QString *tally);
