#include "write_batch.h"

#include "failure_reason.h"
#include "file_replace.h"
#include "mRWINI.h"
#include "settled_read.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace mRWINI {
namespace {

constexpr int remakeTries = 3;

// Changes made inside the batch, kept so that they can be made again on new content: one
// general change, or a run of one plain function over one byte each.
struct Step {
    std::function<void()> change;
    void (*repeated)(quint8) = nullptr;
    QByteArray arguments;
    int answersEach = 0;
    // Whether each change went through, so the operator takes its answers for recorded.
    std::vector<bool> recorded;

    void makeAgain(qsizetype i) const {
        if (repeated)
            repeated(quint8(arguments[i]));
        else
            change();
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
};

std::optional<OpenBatch> openBatch;

int recordedAnswers(const OpenBatch &batch) {
    int answers = 0;
    for (const Step &step : batch.steps)
        answers +=
            int(std::count(step.recorded.begin(), step.recorded.end(), true)) * step.answersEach;
    return answers;
}

bool holdsChanges(const OpenBatch &batch) {
    if (batch.read.status == TallyRead::Status::Missing)
        return !batch.content.isEmpty();
    return batch.content != batch.read.content;
}

bool sameFile(const TallyRead &a, const TallyRead &b) {
    return a.status == b.status && a.content == b.content;
}

// Makes the batch's changes again on the content it read last; a change that no longer
// goes through is reported with its answers.
void remake(OpenBatch &batch) {
    batch.content = batch.read.content;
    ++batch.changeDepth;
    for (Step &step : batch.steps) {
        for (qsizetype i = 0; i < qsizetype(step.recorded.size()); ++i) {
            try {
                step.makeAgain(i);
            } catch (const std::exception &error) {
                if (step.recorded[size_t(i)] && step.answersEach > 0)
                    detail::RecordFailure(batch.path, QString::fromStdString(error.what()),
                                          step.answersEach);
                step.recorded[size_t(i)] = false;
            }
        }
    }
    --batch.changeDepth;
}

Batch::Outcome failed(const OpenBatch &batch, const QString &reason) {
    detail::RecordFailure(batch.path, reason, recordedAnswers(batch));
    detail::SetSaveState(WriteFailure{batch.path, reason, 0});
    return Batch::Outcome::Failed;
}

Batch::Outcome save(OpenBatch &batch) {
    if (batch.read.status == TallyRead::Status::Failed)
        return failed(batch, batch.read.reason);
    bool remade = false;
    for (int attempt = 0;; ++attempt) {
        if (!holdsChanges(batch))
            return remade ? Batch::Outcome::Remade : Batch::Outcome::Unchanged;
        const TallyRead now = ReadSettledTallyFile(batch.path, Settle::BeforeReplace);
        if (now.status == TallyRead::Status::Failed)
            return failed(batch, now.reason);
        if (sameFile(now, batch.read)) {
            if (const std::optional<QString> refused = detail::SaveRefusal())
                return failed(batch, *refused);
            const ReplaceResult result =
                ReplaceFileContent(batch.path, batch.content, detail::TallyReplaceOptions());
            if (!result.replaced())
                return failed(batch, result.reason);
            // The content is in the file: its answers are saved, whether or not the disk has
            // confirmed it yet.
            if (result.outcome == ReplaceResult::Outcome::DoneNotDurable)
                detail::RecordUnconfirmedSave(batch.path, result.reason);
            NoteSavedTallyContent(batch.path, batch.content);
            detail::SetSaveState(std::nullopt);
            return remade ? Batch::Outcome::Remade : Batch::Outcome::Saved;
        }
        if (attempt == remakeTries)
            return failed(batch, ChangedByAnotherProgramReason());
        batch.read = now;
        remake(batch);
        remade = true;
    }
}

// Runs the change just kept as the journal's last entry, and marks it recorded once it went
// through.
void runKept(const std::function<void()> &change) {
    ++openBatch->changeDepth;
    try {
        change();
    } catch (...) {
        --openBatch->changeDepth;
        throw;
    }
    --openBatch->changeDepth;
    openBatch->steps.back().recorded.back() = true;
}

} // namespace

Batch::Batch(Closing closing) {
    if (!openBatch) {
        openBatch.emplace();
        openBatch->closing = closing;
        openBatch->path = IniPath(IniName);
        openBatch->read = ReadSettledTallyFile(openBatch->path);
        openBatch->content = openBatch->read.content;
    }
    ++openBatch->depth;
}

Batch::~Batch() {
    finish();
}

Batch::Outcome Batch::finish() {
    if (!std::exchange(open_, false))
        return Outcome::Nested;
    if (openBatch->depth > 1) {
        --openBatch->depth;
        return Outcome::Nested;
    }
    // The depth stays 1 while saving, so the batches of remade changes stay inner ones.
    const Outcome outcome =
        openBatch->closing == Closing::Save ? save(*openBatch) : Outcome::Unchanged;
    openBatch.reset();
    return outcome;
}

void Change(int answers, const std::function<void()> &change) {
    if (!openBatch) {
        Batch batch;
        Change(answers, change);
        return;
    }
    if (openBatch->changeDepth > 0) {
        change();
        return;
    }
    openBatch->steps.push_back(Step{change, nullptr, {}, answers, {false}});
    runKept(change);
}

void Change(int answers, void (*change)(quint8), quint8 argument) {
    if (!openBatch) {
        Batch batch;
        Change(answers, change, argument);
        return;
    }
    if (openBatch->changeDepth > 0) {
        change(argument);
        return;
    }
    std::vector<Step> &steps = openBatch->steps;
    if (steps.empty() || steps.back().repeated != change || steps.back().answersEach != answers)
        steps.push_back(Step{{}, change, {}, answers, {}});
    steps.back().arguments.append(char(argument));
    steps.back().recorded.push_back(false);
    runKept([&] { change(argument); });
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

} // namespace detail
} // namespace mRWINI
