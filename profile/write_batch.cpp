#include "write_batch.h"

#include "file_replace.h"
#include "mRWINI.h"
#include "settled_read.h"

#include <algorithm>
#include <vector>

namespace mRWINI {
namespace {

constexpr int remakeTries = 3;

// Changes made inside the batch, kept so that they can be made again on new content: one
// general change, or a run of one plain function over one byte each.
struct Step {
    std::function<StoreStatus()> change;
    StoreStatus (*repeated)(quint8) = nullptr;
    QByteArray arguments;
    int answersEach = 0;
    // Whether each change went through, so the operator takes its answers for recorded.
    std::vector<bool> recorded;

    StoreStatus makeAgain(qsizetype i) const {
        return repeated ? repeated(quint8(arguments[i])) : change();
    }
};

struct OpenBatch {
    QString path;
    // The file as the batch read it last.
    TallyRead read;
    // What the calls inside the batch see.
    QByteArray content;
    std::vector<Step> steps;
    Batch::Closing closing = Batch::Closing::Save;
    int depth = 0;
    // Changes running now; a change inside another is part of it.
    int changeDepth = 0;
    // The first change that did not go through, and the answers lost when the changes
    // were made again.
    StoreStatus problem;
    int lostAnswers = 0;
};

std::optional<OpenBatch> openBatch;

// A save of this run's that left the tally file torn (see ReplaceResult::Outcome::Torn): the
// bytes it left and the file the save started from. While the file holds those bytes, the
// store reads it as that file, so nothing counts twice on top of them, and every save writes
// a whole content.
struct TornSave {
    QString path;
    QByteArray torn;
    TallyRead startedFrom;
};
std::optional<TornSave> tornSave;

// The file as this run takes it: its own torn bytes stand for the file the torn save started
// from; any other content ends that.
TallyRead ownView(const QString &path, TallyRead read) {
    if (!tornSave || tornSave->path != path || read.status == TallyRead::Status::Failed)
        return read;
    if (read.status == TallyRead::Status::Read && read.content == tornSave->torn) {
        TallyRead view = tornSave->startedFrom;
        view.stamp = read.stamp;
        return view;
    }
    tornSave.reset();
    return read;
}

bool mustRewrite(const QString &path) {
    return tornSave && tornSave->path == path;
}

TallyRead readForBatch(const QString &path, Settle settle) {
    return ownView(path, ReadSettledTallyFile(path, settle));
}

int recordedAnswers(const OpenBatch &batch) {
    int answers = 0;
    for (const Step &step : batch.steps)
        answers +=
            int(std::count(step.recorded.begin(), step.recorded.end(), true)) * step.answersEach;
    return answers;
}

bool holdsChanges(const OpenBatch &batch) {
    if (mustRewrite(batch.path))
        return true;
    if (batch.read.status == TallyRead::Status::Missing)
        return !batch.content.isEmpty();
    return batch.content != batch.read.content;
}

// An empty file is the same only while untouched: an in-place rewrite passes through empty.
bool sameFile(const TallyRead &a, const TallyRead &b) {
    return a.status == b.status && a.content == b.content &&
           (!a.content.isEmpty() || a.stamp == b.stamp);
}

void noteProblem(OpenBatch &batch, const StoreStatus &status) {
    if (!status.ok() && batch.problem.ok())
        batch.problem = status;
}

// Makes the batch's changes again on the content it read last; a change that no longer
// goes through is reported with its answers.
void remake(OpenBatch &batch) {
    batch.content = batch.read.content;
    ++batch.changeDepth;
    for (Step &step : batch.steps) {
        for (qsizetype i = 0; i < qsizetype(step.recorded.size()); ++i) {
            const StoreStatus status = step.makeAgain(i);
            if (status.ok())
                continue;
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
    return {Batch::Outcome::Failed, std::move(status), false, recordedAnswers(batch), batch.read};
}

Batch::Result save(OpenBatch &batch) {
    if (batch.read.status == TallyRead::Status::Failed)
        return failed(batch, batch.read.failure);
    bool remade = false;
    const auto unchangedOrSaved = [&](Batch::Outcome outcome) {
        return Batch::Result{remade ? Batch::Outcome::Remade : outcome, batch.problem, false,
                             batch.lostAnswers, batch.read};
    };
    for (int attempt = 0;; ++attempt) {
        if (!holdsChanges(batch))
            return unchangedOrSaved(Batch::Outcome::Unchanged);
        const TallyRead now = readForBatch(batch.path, Settle::BeforeReplace);
        if (now.status == TallyRead::Status::Failed)
            return failed(batch, now.failure);
        if (sameFile(now, batch.read)) {
            if (const std::optional<StoreStatus> refused = detail::SaveRefusal())
                return failed(batch, *refused);
            const ReplaceResult replaced =
                ReplaceFileContent(batch.path, batch.content, detail::TallyReplaceOptions());
            if (replaced.outcome == ReplaceResult::Outcome::Torn) {
                if (!mustRewrite(batch.path))
                    tornSave = TornSave{batch.path, replaced.torn, batch.read};
                else
                    tornSave->torn = replaced.torn;
                NoteSavedTallyContent(batch.path, replaced.torn);
            }
            if (!replaced.replaced())
                return failed(batch, replaced.status);
            tornSave.reset();
            NoteSavedTallyContent(batch.path, batch.content);
            Batch::Result result = unchangedOrSaved(Batch::Outcome::Saved);
            result.file = TallyRead{TallyRead::Status::Read, batch.content, {}, {}};
            // The content is in the file: its answers are saved, whether or not the disk has
            // confirmed it yet.
            if (replaced.outcome == ReplaceResult::Outcome::DoneNotDurable) {
                result.status = replaced.status;
                result.unconfirmed = true;
            }
            return result;
        }
        if (attempt == remakeTries)
            return failed(batch, StoreStatus::of(StoreStatus::Code::ChangedElsewhere));
        batch.read = now;
        remake(batch);
        remade = true;
    }
}

// Runs the change just kept as the journal's last entry, and marks it recorded once it went
// through.
StoreStatus runKept(const std::function<StoreStatus()> &change) {
    ++openBatch->changeDepth;
    const StoreStatus status = change();
    --openBatch->changeDepth;
    openBatch->steps.back().recorded.back() = status.ok();
    return status;
}

} // namespace

Batch::Batch(Closing closing) {
    if (!openBatch) {
        openBatch.emplace();
        openBatch->closing = closing;
        openBatch->path = IniPath(IniName);
        // A batch that may save reads an empty file as warily as it would overwrite it.
        openBatch->read =
            readForBatch(openBatch->path,
                         closing == Closing::Save ? Settle::BeforeReplace : Settle::AfterContent);
        openBatch->content = openBatch->read.content;
    }
    ++openBatch->depth;
}

Batch::~Batch() {
    finish();
}

Batch::Result Batch::finish() {
    if (!std::exchange(open_, false))
        return {Outcome::Nested, {}, false, 0, {}};
    if (openBatch->depth > 1) {
        --openBatch->depth;
        return {Outcome::Nested, {}, false, 0, {}};
    }
    // The depth stays 1 while saving, so the batches of remade changes stay inner ones.
    Result result;
    if (openBatch->closing == Closing::Save)
        result = save(*openBatch);
    else if (openBatch->read.status == TallyRead::Status::Failed)
        result = failed(*openBatch, openBatch->read.failure);
    openBatch.reset();
    return result;
}

StoreStatus Change(int answers, const std::function<StoreStatus()> &change) {
    if (!openBatch) {
        Batch batch;
        return Change(answers, change);
    }
    if (openBatch->changeDepth > 0)
        return change();
    openBatch->steps.push_back(Step{change, nullptr, {}, answers, {false}});
    return runKept(change);
}

StoreStatus Change(int answers, StoreStatus (*change)(quint8), quint8 argument) {
    if (!openBatch) {
        Batch batch;
        return Change(answers, change, argument);
    }
    if (openBatch->changeDepth > 0)
        return change(argument);
    std::vector<Step> &steps = openBatch->steps;
    if (steps.empty() || steps.back().repeated != change || steps.back().answersEach != answers)
        steps.push_back(Step{{}, change, {}, answers, {}});
    steps.back().arguments.append(char(argument));
    steps.back().recorded.push_back(false);
    return runKept([&] { return change(argument); });
}

const TallyRead &FileAsRead() {
    return openBatch->read;
}

namespace detail {

const QByteArray *BatchContent() {
    return openBatch->read.status == TallyRead::Status::Failed ? nullptr : &openBatch->content;
}

void SetBatchContent(QByteArray content) {
    openBatch->content = std::move(content);
}

QString BatchPath() {
    return openBatch->path;
}

void NoteBatchProblem(const StoreStatus &status) {
    noteProblem(*openBatch, status);
}

} // namespace detail
} // namespace mRWINI
