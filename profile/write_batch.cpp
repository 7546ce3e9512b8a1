#include "write_batch.h"

#include "failure_reason.h"
#include "file_replace.h"
#include "mRWINI.h"
#include "settled_read.h"

#include <stdexcept>
#include <vector>

namespace mRWINI {
namespace {

constexpr int remakeTries = 3;

// A change made inside the batch, kept so that it can be made again on new content.
struct Step {
    int answers = 0;
    std::function<void()> change;
    // Whether the change went through, so the operator takes its answers for recorded.
    bool recorded = false;
};

struct OpenBatch {
    QString path;
    // The file as the batch read it last.
    TallyRead read;
    // What the calls inside the batch see.
    QByteArray content;
    std::vector<Step> steps;
    int depth = 0;
    // Changes running now; a change inside another is part of it.
    int changeDepth = 0;
};

std::optional<OpenBatch> openBatch;

int recordedAnswers(const OpenBatch &batch) {
    int answers = 0;
    for (const Step &step : batch.steps)
        answers += step.recorded ? step.answers : 0;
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
        try {
            step.change();
        } catch (const std::exception &error) {
            if (step.recorded && step.answers > 0)
                detail::RecordFailure(batch.path, QString::fromStdString(error.what()),
                                      step.answers);
            step.recorded = false;
        }
    }
    --batch.changeDepth;
}

Batch::Outcome save(OpenBatch &batch) {
    if (batch.read.status == TallyRead::Status::Failed) {
        detail::RecordFailure(batch.path, batch.read.reason, recordedAnswers(batch));
        return Batch::Outcome::Failed;
    }
    bool remade = false;
    for (int attempt = 0;; ++attempt) {
        if (!holdsChanges(batch))
            return remade ? Batch::Outcome::Remade : Batch::Outcome::Unchanged;
        const TallyRead now = ReadSettledTallyFile(batch.path);
        if (now.status == TallyRead::Status::Failed) {
            detail::RecordFailure(batch.path, now.reason, recordedAnswers(batch));
            return Batch::Outcome::Failed;
        }
        if (sameFile(now, batch.read)) {
            QString reason;
            if (!ReplaceFileContent(batch.path, batch.content, &reason)) {
                detail::RecordFailure(batch.path, reason, recordedAnswers(batch));
                return Batch::Outcome::Failed;
            }
            NoteSavedTallyContent(batch.path, batch.content);
            return remade ? Batch::Outcome::Remade : Batch::Outcome::Saved;
        }
        if (attempt == remakeTries) {
            detail::RecordFailure(batch.path, ChangedByAnotherProgramReason(),
                                  recordedAnswers(batch));
            return Batch::Outcome::Failed;
        }
        batch.read = now;
        remake(batch);
        remade = true;
    }
}

} // namespace

Batch::Batch() {
    if (!openBatch) {
        openBatch.emplace();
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
    const Outcome outcome = save(*openBatch);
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
    openBatch->steps.push_back(Step{answers, change, false});
    const size_t index = openBatch->steps.size() - 1;
    ++openBatch->changeDepth;
    try {
        change();
    } catch (...) {
        --openBatch->changeDepth;
        throw;
    }
    --openBatch->changeDepth;
    openBatch->steps[index].recorded = true;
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
