#pragma once

#include "store_status.h"
#include "tally_read.h"
#include "tally_store.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// The profile store: single values of the tally file, addressed by section and key, on the
// store in use (see TallyStore and StoreScope). Outside a write batch every call is one
// complete access to the file; nothing is cached between calls.
namespace mRWINI {

// Base name of the tally file. Empty at start; set once before the first ReadIni/WriteIni.
inline QString IniName;

// The stored value of Key in Section, read whole. When the file, the section or the key is
// missing or the value is empty, Default is written in its place (see WriteIni) and
// returned. When the file cannot be read (see ReadTallyFile: not a regular file, too large,
// a dangling link, a read error), Default is returned and nothing is written; the batch
// that holds the call fails with the reason.
QString ReadIni(QString Section, QString Key, QString Default);

// ReadIni without the text conversion: the stored bytes as they are, for a value whose
// encoding the caller decides (the note).
QByteArray ReadIniBytes(QString Section, QString Key, QByteArray Default);

// Stores Value under Key in Section, creating the file, the section or the key as needed.
// The file is replaced as ReplaceFileContent does: atomically, or in place where the folder
// refuses new files. A write that would not change the file's bytes is skipped. Raises
// nothing; the batch that holds the call reports how it ended (outside a batch nobody is
// told, as the store's contract has it). A write is refused, with LineBreak, when Section,
// Key or Value holds a CR or LF (it would break the file's lines), and with SaveTooLarge when
// it would make the file larger than MaxTallyFileSize (the next start would refuse the file);
// a file that exists but cannot be read is never written (its content would be lost).
void WriteIni(QString Section, QString Key, QString Value);

// The whole tally file as calls see it now (inside a batch, the content it holds), empty for a
// missing file; nothing when the file cannot be read.
std::optional<QByteArray> ReadIniFile();

// Replaces the whole content of the tally file, as WriteIni replaces one value (refused when
// it would make the file larger than MaxTallyFileSize).
void WriteIniFile(QByteArray content);

// A write batch of the store in use, open for the lifetime of the object. While one is open,
// ReadIni and WriteIni work on the tally file's content held in memory: the file is read once when
// the outermost batch opens, every call sees the writes made before it, and closing the outermost
// batch replaces the file once (as WriteIni would, atomically and durably) if its bytes changed.
// Batches nest; only the outermost one touches the disk. The file that the outermost batch opens is
// the one calls use until it closes.
//
// A batch whose file cannot be read saves nothing. Just before its replace the batch reads
// the file again: when another program changed it meanwhile, the batch makes its changes
// (see Change) again on the new content, at most three times; when the file keeps changing
// it saves nothing. Either way finish() says so, with the number of answers not saved.
//
// Nesting: one handled event is one batch, whatever it calls.
//
//     mRWINI::Batch event;           // reads Sum.ini once
//     AddSum(1);                     // a change, kept: A=5 becomes A=6 in memory
//     {
//         mRWINI::Batch inner;       // nested: shares the content, touches no disk
//         AddSum(2);                 // B=1 becomes B=2
//     }                              // inner.finish() is Nested
//     event.finish();                // one replace: Saved
//
// A remade event: another program set A=9 after the batch read A=5. Just before the replace
// the batch sees the new bytes, makes its two changes again on them (A=10, B=2) and saves
// that: finish() is Remade, and the labels must be read again, since they showed A=6.
class Batch {
public:
    enum class Outcome {
        Nested,    // an inner batch: nothing happened yet
        Unchanged, // nothing to save
        Saved,     // saved as the calls inside saw it
        Remade,    // saved after the changes were made again on another program's content
        Failed,    // nothing saved
    };

    // How the batch ended. status: for Failed, why (the read, the replace, or another
    // program's changes); otherwise Ok, or the first change that could not be made (a value
    // with a line break, a save too large, an answer that no longer went through when the
    // changes were made again), or, with unconfirmed, why the flush after a replace failed:
    // the content is in the file, saved, but the disk has not confirmed it.
    struct Result {
        Outcome outcome = Outcome::Unchanged;
        StoreStatus status;
        bool unconfirmed = false;
        // For Failed, the answers the batch held, none of them saved; otherwise the answers
        // that no longer went through when the changes were made again.
        int unsavedAnswers = 0;
        // The file as the batch leaves it: what it saved, or (Unchanged, Failed) what it last
        // read, which for a failed save is what the save started from.
        TallyRead file;

        bool saved() const { return outcome == Outcome::Saved || outcome == Outcome::Remade; }
    };

    // What the outermost batch does with its changes when it closes: save them, or discard
    // them (a look at the file that must write nothing; it fails only when the file could
    // not be read).
    enum class Closing { Save, Discard };

    explicit Batch(Closing closing = Closing::Save);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Closes the batch now (the destructor does otherwise). After Remade and Failed, what
    // the calls inside read is no longer what the file holds.
    Result finish();

private:
    // The store the batch was opened on.
    TallyStore *store_;
    bool open_ = true;
};

// Runs change, a step of ReadIni and WriteIni calls that records answers answers (0 for a
// step that records none, such as saving the note), and returns its status: a change that
// is not Ok did not go through (the writes it made before it stay). Inside a batch the
// step is kept, so that the batch can make it again on new content (see Batch); outside one
// it runs in a batch of its own. Steps nest; only the outermost is kept.
StoreStatus Change(int answers, const std::function<StoreStatus()> &change);

// Change of change(argument): the form for a change made many times in one batch (an answer
// of a pasted block), which the batch keeps as one byte each rather than a closure.
StoreStatus Change(int answers, StoreStatus (*change)(quint8), quint8 argument);

// The tally file as the open batch last read it, before any change of its own: what the file
// holds now, as far as this program knows. Only while a batch is open.
const TallyRead &FileAsRead();

// Whether closing the open batch will save: its content differs from the file as it read it
// (or the file must be written whole again). Only while a batch is open; false when its file
// could not be read.
bool BatchChanges();

// Whether this run's last save of the tally file stopped midway and left it torn (see
// StoreStatus::Code::Torn): until a save writes it whole, the file may hold answers that are
// not this run's.
bool LeftTorn();

// The full path of the profile file with base name Name, as the store in use names it (see
// TallyStore::pathFor): the program's directory, "/", Name and ".ini", unless the store was
// opened on another folder or file.
QString IniPath(QString Name);

} // namespace mRWINI
