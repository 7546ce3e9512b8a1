#pragma once

#include "tally_read.h"
#include "tally_store.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the settled reads of a store's file last saw (see ReadSettledTallyFile).
struct SettleMemory {
    QString path;
    QList<QByteArray> sections;
    // Whether the last settled read of path, or the store's last save of it, saw content.
    bool hadContent = false;
};

// A save of the store's that left its file torn (see ReplaceResult::Outcome::Torn): the bytes
// it left and the file the save started from.
struct TornSave {
    QString path;
    QByteArray torn;
    TallyRead startedFrom;
};

// A change made inside a batch, kept so that it can be made again on new content: one general
// change, or a run of one plain function over one byte each.
struct BatchStep {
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

// The store's open write batch (see mRWINI::Batch).
struct OpenBatch {
    QString path;
    // The file as the batch read it last.
    TallyRead read;
    // What the calls inside the batch see.
    QByteArray content;
    std::vector<BatchStep> steps;
    bool discard = false;
    int depth = 0;
    // Changes running now; a change inside another is part of it.
    int changeDepth = 0;
    // The first change that did not go through, and the answers lost when the changes
    // were made again.
    StoreStatus problem;
    int lostAnswers = 0;
};

struct TallyStore::State {
    std::optional<OpenBatch> batch;
    SettleMemory settled;
    std::optional<TornSave> torn;
};
