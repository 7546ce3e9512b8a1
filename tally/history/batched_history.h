#pragma once

#include "history/event_history.h"

// An event history whose events run as the window's controller runs them, each in one batch
// with the history's begin and end around it, on the tally's kept sections: for tests.
class BatchedHistory : public EventHistory {
public:
    BatchedHistory();

private:
    mRWINI::Batch::Result runInBatch(const std::function<void()> &work);
};
