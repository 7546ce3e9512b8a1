#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

// Where this account's running copies have their windows, so that a window started from the
// shell opens offset from the last one, as Ctrl+O places its windows, and never wholly on top
// of another. Each copy keeps its window's place in a file of its own in the raise channel's
// folder (see RaiseChannelName), "zelvora-<user id>-place-<process id>" holding "x,y", mode
// 0600, removed when the copy ends; the file of a copy that is gone (killed) is left out, and
// removed when the places are listed.

// How far a window opens from the one before it, down and to the right.
inline constexpr QPoint WindowOffset{40, 40};

// The folder of the places (and of the raise sockets): $XDG_RUNTIME_DIR where it is set, the
// temporary folder otherwise.
QString RuntimeFolder();

// The place for a new window: offset by step from the place kept last, and further while that
// is another window's place; nothing while no other copy keeps one.
std::optional<QPoint> NextWindowPlace(const QString &folder, QPoint step);

// Keeps this copy's window place in folder while it lives.
class KeptWindowPlace {
public:
    KeptWindowPlace(const QString &folder, QPoint place);
    ~KeptWindowPlace();
    KeptWindowPlace(const KeptWindowPlace &) = delete;
    KeptWindowPlace &operator=(const KeptWindowPlace &) = delete;

private:
    QString path_;
};
