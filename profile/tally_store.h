#pragma once

#include "file_replace.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// How saves write a tally file, as the run's lock allows. Replace: through a new file and a
// rename, with the one fixed temporary name (the run holds the tally's lock file).
// ReplaceUnlocked: the same with a temporary file of each save's own (the file system has no
// locks, so another copy could use the fixed name too). InPlace: the file is written in
// place, never replaced (the run's lock is on the file itself, and a rename would drop it).
// Refused: no save writes the file (the run holds no lock, so another copy could be writing
// it too); each fails with NoLock.
enum class SaveMode { Replace, ReplaceUnlocked, InPlace, Refused };

// One open tally file: where it is, how it may be saved, and everything the store keeps of it
// while it is open: its write batch, what its settled reads last saw, and a save of its own
// that left it torn. Each user of a tally file holds a handle of its own (the window, a report
// of another file, --key, a test), so that nothing one does with its file touches another's.
//
// The profile store's calls (ReadIni, WriteIni, Batch, IniPath: see mRWINI) work on the store
// in use, the innermost StoreScope: for the window, its own store, which main() opens on the
// file beside the program named by IniName (or the file named on the command line).
class TallyStore {
public:
    // The file named by IniName in the program's folder; see useFolder and useFile.
    TallyStore();
    // The tally file at file, whatever name IniPath is given.
    explicit TallyStore(const QString &file);
    ~TallyStore();
    TallyStore(const TallyStore &) = delete;
    TallyStore &operator=(const TallyStore &) = delete;

    // The full path of the profile file with base name name: the folder (the program's, unless
    // useFolder gave another), "/", name and ".ini"; or the file the store was opened on.
    QString pathFor(const QString &name) const;
    // Makes pathFor use folder in place of the program's; an empty folder restores it.
    void useFolder(const QString &folder) { folder_ = folder; }
    // Makes pathFor give file, whatever the name; an empty file restores folder and name.
    void useFile(const QString &file) { file_ = file; }
    // The file the store was opened on, empty when it follows IniName.
    QString file() const { return file_; }

    SaveMode saveMode() const { return saveMode_; }
    void setSaveMode(SaveMode mode) { saveMode_ = mode; }
    // Told of every rename by which a save replaces the file (the run's lock, which moves to
    // the new file before it is visible); none at first.
    RenameFollower *renameFollower() const { return follower_; }
    void setRenameFollower(RenameFollower *follower) { follower_ = follower; }

    // What every save writes in place of the content the changes made, given the file as the
    // save read it (a shared tally's outbox event goes into the same save); none at first.
    using SaveFilter = std::function<QByteArray(const QByteArray &read, const QByteArray &content)>;
    const SaveFilter &saveFilter() const { return saveFilter_; }
    void setSaveFilter(SaveFilter filter) { saveFilter_ = std::move(filter); }

    // What the store keeps of the file while it is open (see write_batch.cpp).
    struct State;
    State &state() { return *state_; }

private:
    QString folder_;
    QString file_;
    SaveMode saveMode_ = SaveMode::Replace;
    RenameFollower *follower_ = nullptr;
    SaveFilter saveFilter_;
    std::unique_ptr<State> state_;
};

// Makes store the store in use for the lifetime of the object, on this thread: each thread has
// its own (a report made on a worker reads its files through stores of its own). Scopes nest;
// the innermost wins, and the one it hid is in use again once it ends.
class StoreScope {
public:
    explicit StoreScope(TallyStore &store);
    ~StoreScope();
    StoreScope(const StoreScope &) = delete;
    StoreScope &operator=(const StoreScope &) = delete;

private:
    TallyStore *hidden_;
};

// The store in use now; calling the profile store with none in use is a programming error.
TallyStore &CurrentStore();
