/*
 * Collects changes to a tally file in memory and saves them together, making them again if the
 * file changed meanwhile. The outermost Batch reads the file into the store's state; inner ones
 * only raise the depth. Change runs a change at once on the batch's content and keeps it in a
 * journal, opening a batch when there is none. At the end save reads the file again: if it is
 * still what the batch read, the content is written, otherwise the journal is replayed on the new
 * content and the check repeats. FileAsRead, BatchChanges and the detail functions need an open
 * batch.
 */
#include "write_batch.h"

#include "file_replace.h"
#include "mRWINI.h"
#include "settled_read.h"
#include "store_state.h"
#include "tally_store.h"

#include <algorithm>
#include <vector>

namespace mRWINI {
namespace {

constexpr int remakeTries = 3;

// How a save of store's replaces its file, as its save mode has it.
ReplaceOptions replaceOptionsOf(const TallyStore &store) {
    ReplaceOptions options;
    options.temporary = store.saveMode() == SaveMode::ReplaceUnlocked
                            ? ReplaceOptions::Temporary::Unique
                            : ReplaceOptions::Temporary::Fixed;
    options.inPlaceOnly = store.saveMode() == SaveMode::InPlace;
    options.follower = store.renameFollower();
    return options;
}

// The open batch of the store in use.
std::optional<OpenBatch> &openBatchOf(TallyStore &store) {
    return store.state().batch;
}

// The file as the store takes it: its own torn bytes stand for the file the torn save started
// from, so nothing counts twice on top of them; any other content ends that.
TallyRead ownView(TallyStore::State &state, const QString &path, TallyRead read) {
    std::optional<TornSave> &torn = state.torn;
    if (!torn || torn->path != path || read.status == TallyRead::Status::Failed)
        return read;
    // If a save that started from a count of 5 was torn, reading back exactly its bytes gives the
    // file with 5 again, so the change is not added to a half-written 6.
    if (read.status == TallyRead::Status::Read && read.content == torn->torn) {
        return torn->startedFrom;
    }
    torn.reset();
    return read;
}

// Whether a save of the store's left the file torn: the next save writes a whole content.
bool mustRewrite(const TallyStore::State &state, const QString &path) {
    return state.torn && state.torn->path == path;
}

TallyRead readForBatch(TallyStore::State &state, const QString &path, Settle settle) {
    return ownView(state, path, ReadSettledTallyFile(path, settle, state.settled));
}

int recordedAnswers(const OpenBatch &batch) {
    int answers = 0;
    // A step worth 1 answer each with recorded true, false, true adds 2.
    for (const BatchStep &step : batch.steps)
        answers +=
            int(std::count(step.recorded.begin(), step.recorded.end(), true)) * step.answersEach;
    return answers;
}

bool holdsChanges(const TallyStore::State &state, const OpenBatch &batch) {
    // After a torn save the content may equal what the batch read while the file holds a mix, so a
    // write is due even without a change.
    if (mustRewrite(state, batch.path))
        return true;
    if (batch.read.status == TallyRead::Status::Missing)
        return !batch.content.isEmpty();
    return batch.content != batch.read.content;
}

void noteProblem(OpenBatch &batch, const StoreStatus &status) {
    // Only the first problem is kept; later ones do not replace it.
    if (!status.ok() && batch.problem.ok())
        batch.problem = status;
}

// Makes the batch's changes again on the content it read last; a change that no longer
// goes through is reported with its answers.
void remake(OpenBatch &batch) {
    batch.content = batch.read.content;
    // With the depth raised, a Change called inside a remade one runs directly. Otherwise it would
    // append to steps while this loop walks over them.
    ++batch.changeDepth;
    for (BatchStep &step : batch.steps) {
        for (qsizetype i = 0; i < qsizetype(step.recorded.size()); ++i) {
            const StoreStatus status = step.makeAgain(i);
            if (status.ok())
                continue;
            // Only a change that had gone through can lose answers. Clearing its mark below keeps
            // a second remake from counting the same loss again.
            if (step.recorded[size_t(i)]) {
                noteProblem(batch, status);
                batch.lostAnswers += step.answersEach;
            }
            step.recorded[size_t(i)] = false;
        }
    }
    --batch.changeDepth;
}

Batch::Result failed(const OpenBatch &batch, StoreStatus status) {
    if (status.path.isEmpty())
        status.path = batch.path;
    // The count is of answers still marked recorded, which the failed batch did not save.
    return {Batch::Outcome::Failed, std::move(status), false, recordedAnswers(batch), batch.read};
}

Batch::Result save(TallyStore &store, OpenBatch &batch) {
    TallyStore::State &state = store.state();
    if (batch.read.status == TallyRead::Status::Failed)
        return failed(batch, batch.read.failure);
    bool remade = false;
    // Captured by reference, so a remake later in the loop is seen here and turns Unchanged or
    // Saved into Remade.
    const auto unchangedOrSaved = [&](Batch::Outcome outcome) {
        return Batch::Result{remade ? Batch::Outcome::Remade : outcome, batch.problem, false,
                             batch.lostAnswers, batch.read};
    };
    for (int attempt = 0;; ++attempt) {
        // Asked again on each round, since after a remake the changes may leave the new content as
        // it is.
        if (!holdsChanges(state, batch))
            return unchangedOrSaved(Batch::Outcome::Unchanged);
        const TallyRead now = readForBatch(state, batch.path, Settle::BeforeReplace);
        if (now.status == TallyRead::Status::Failed)
            return failed(batch, now.failure);
        if (IsSameFile(now, batch.read)) {
            // Checked only once there is something to write, so a batch without changes ends well
            // even with no lock.
            if (store.saveMode() == SaveMode::Refused)
                return failed(batch, StoreStatus::of(StoreStatus::Code::NoLock, batch.path));
            const QByteArray written = store.saveFilter()
                                           ? store.saveFilter()(batch.read.content, batch.content)
                                           : batch.content;
            const ReplaceResult replaced =
                ReplaceFileContent(batch.path, written, replaceOptionsOf(store));
            if (replaced.outcome == ReplaceResult::Outcome::Torn) {
                // A repeated tear replaces only the torn bytes; startedFrom stays the file as it
                // was before the first one.
                if (!mustRewrite(state, batch.path))
                    state.torn = TornSave{batch.path, replaced.torn, batch.read};
                else
                    state.torn->torn = replaced.torn;
                // The next settled read must compare with what the file now holds, which is the
                // torn mix.
                NoteSavedTallyContent(batch.path, replaced.torn, state.settled);
                return failed(
                    batch, {StoreStatus::Code::Torn, replaced.status.error, batch.path, QString()});
            }
            if (!replaced.replaced())
                return failed(batch, replaced.status);
            state.torn.reset();
            NoteSavedTallyContent(batch.path, written, state.settled);
            Batch::Result result = unchangedOrSaved(Batch::Outcome::Saved);
            // The file is not read again after the save, so this carries the written bytes without
            // a stamp.
            result.file = TallyRead{TallyRead::Status::Read, written, {}, {}};
            // The content is in the file: its answers are saved, whether or not the disk has
            // confirmed it yet.
            if (replaced.outcome == ReplaceResult::Outcome::DoneNotDurable) {
                result.status = replaced.status;
                result.unconfirmed = true;
            }
            return result;
        }
        // attempt starts at 0, so the changes are remade at most three times; a fourth read that
        // differs again gives up.
        if (attempt == remakeTries)
            return failed(batch, StoreStatus::of(StoreStatus::Code::ChangedElsewhere));
        batch.read = now;
        remake(batch);
        remade = true;
    }
}

// Runs the change just kept as the journal's last entry, and marks it recorded once it went
// through.
StoreStatus runKept(OpenBatch &batch, const std::function<StoreStatus()> &change) {
    ++batch.changeDepth;
    const StoreStatus status = change();
    --batch.changeDepth;
    // Still this change's entry: the raised depth kept changes nested in it from adding steps of
    // their own.
    batch.steps.back().recorded.back() = status.ok();
    return status;
}

} // namespace

Batch::Batch(Closing closing)
    : store_(&CurrentStore()) {
    std::optional<OpenBatch> &batch = openBatchOf(*store_);
    // Only the outermost batch sets the path, the closing and the content. An inner one shares
    // them, and its own closing has no effect.
    if (!batch) {
        batch.emplace();
        batch->discard = closing == Closing::Discard;
        batch->path = store_->pathFor(IniName);
        // A batch that may save reads an empty file as warily as it would overwrite it.
        batch->read =
            readForBatch(store_->state(), batch->path,
                         closing == Closing::Save ? Settle::BeforeReplace : Settle::AfterContent);
        batch->content = batch->read.content;
    }
    ++batch->depth;
}

Batch::~Batch() {
    finish();
}

Batch::Result Batch::finish() {
    // Makes finish work once per object: the destructor after an explicit call finds open_ false
    // and does not lower the depth again.
    if (!std::exchange(open_, false))
        return {Outcome::Nested, {}, false, 0, {}};
    std::optional<OpenBatch> &batch = openBatchOf(*store_);
    if (batch->depth > 1) {
        --batch->depth;
        return {Outcome::Nested, {}, false, 0, {}};
    }
    // The depth stays 1 while saving, so the batches of remade changes stay inner ones.
    Result result;
    if (!batch->discard)
        result = save(*store_, *batch);
    else if (batch->read.status == TallyRead::Status::Failed)
        result = failed(*batch, batch->read.failure);
    // Ends the batch only after the result is made, since save works on this object. The next
    // Batch then reads the file anew.
    batch.reset();
    return result;
}

StoreStatus Change(int answers, const std::function<StoreStatus()> &change) {
    std::optional<OpenBatch> &batch = openBatchOf(CurrentStore());
    if (!batch) {
        Batch own;
        // own has opened the batch, so this second call finds it and goes on to the journal below.
        return Change(answers, change);
    }
    // Not journaled: replaying the outer change runs this one again, and an entry of its own would
    // apply it twice.
    if (batch->changeDepth > 0)
        return change();
    batch->steps.push_back(BatchStep{change, nullptr, {}, answers, {false}});
    return runKept(*batch, change);
}

StoreStatus Change(int answers, StoreStatus (*change)(quint8), quint8 argument) {
    std::optional<OpenBatch> &batch = openBatchOf(CurrentStore());
    if (!batch) {
        Batch own;
        return Change(answers, change, argument);
    }
    if (batch->changeDepth > 0)
        return change(argument);
    std::vector<BatchStep> &steps = batch->steps;
    // Only the last step is extended, which keeps the order of replay. Three calls in a row with
    // one function, one answer count and bytes A, B, A make a single step with arguments ABA.
    if (steps.empty() || steps.back().repeated != change || steps.back().answersEach != answers)
        steps.push_back(BatchStep{{}, change, {}, answers, {}});
    steps.back().arguments.append(char(argument));
    // Grows in step with arguments, because makeAgain takes the index of a mark as the index of
    // its byte.
    steps.back().recorded.push_back(false);
    return runKept(*batch, [&] { return change(argument); });
}

const TallyRead &FileAsRead() {
    // The reference ends with the outermost batch, and a remake while saving changes what it
    // shows.
    return openBatchOf(CurrentStore())->read;
}

bool BatchChanges() {
    TallyStore &store = CurrentStore();
    const OpenBatch &batch = *openBatchOf(store);
    return batch.read.status != TallyRead::Status::Failed && holdsChanges(store.state(), batch);
}

bool LeftTorn() {
    TallyStore &store = CurrentStore();
    // Needs no open batch, as the torn save is kept in the store's state beyond the batch that
    // made it.
    return mustRewrite(store.state(), store.pathFor(IniName));
}

namespace detail {

const QByteArray *BatchContent() {
    const OpenBatch &batch = *openBatchOf(CurrentStore());
    // Null tells the caller that the file could not be read, which an empty content would hide.
    // The pointer is to the live content, so SetBatchContent changes what it shows.
    return batch.read.status == TallyRead::Status::Failed ? nullptr : &batch.content;
}

void SetBatchContent(QByteArray content) {
    openBatchOf(CurrentStore())->content = std::move(content);
}

QString BatchPath() {
    return openBatchOf(CurrentStore())->path;
}

void NoteBatchProblem(const StoreStatus &status) {
    noteProblem(*openBatchOf(CurrentStore()), status);
}

} // namespace detail
} // namespace mRWINI
