#pragma once

#include "store_status.h"

#include <QString>

#include <optional>

// The sheet in hand of a test's window, kept durably beside 答卷.csv at every key
// (".答卷.csv.zelvora-in-hand"), so that a kill or a power cut loses no key while 答卷.csv holds
// only recorded sheets. The file holds the sheet's number, a line end, and its answers so far,
// a character each ("-" for 未作答); it is empty while no sheet is in hand. A key appends one
// byte and Backspace cuts one, each flushed; a sheet begun or ended cuts the file to nothing
// first, so a kill at any moment leaves the sheet as it was before the key or after it.
class InHandFile {
public:
    explicit InHandFile(const QString &csvPath);

    static QString PathFor(const QString &csvPath);

    struct Kept {
        qint64 number = 0;
        // A letter A to D or a space for 未作答 each.
        QString answers;

        bool operator==(const Kept &) const = default;
    };
    // What the file holds; nothing when it is missing, empty, or holds anything else.
    std::optional<Kept> read() const;

    // Makes the file, empty, where it is missing; keeps one that is there as it is.
    StoreStatus make();
    // What the file held when make read it, or as this window has written it since (read's
    // rule), without reading it again.
    std::optional<Kept> kept() const;
    // Keeps answers as sheet number's in hand; empty answers: no sheet is in hand.
    StoreStatus hold(qint64 number, const QString &answers);

    const QString &path() const { return path_; }

private:
    StoreStatus writeFrom(qsizetype at, const QByteArray &bytes);

    QString path_;
    // What the file holds as this window wrote it.
    QByteArray held_;
};
