/*
 * Runs each piece of work as one event inside a batch of its own.
 */
#include "history/batched_history.h"

BatchedHistory::BatchedHistory()
    : EventHistory([this](const std::function<void()> &work) { return runInBatch(work); }, [] {},
                   TallyKeptSections()) {}

mRWINI::Batch::Result BatchedHistory::runInBatch(const std::function<void()> &work) {
    mRWINI::Batch batch;
    // Called with the batch already open, so held answers it records join the same save as the
    // work.
    beginEvent();
    work();
    const mRWINI::Batch::Result result = batch.finish();
    endEvent(result);
    return result;
}
