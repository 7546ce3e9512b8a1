#pragma once

#include <QByteArrayView>
#include <QList>

// The sections of a tally file that features keep beside the history's steps, as each feature
// names them. Every other section a step changes is the step's: taken back and put back with
// it, and compared for another program's change.
struct KeptSections {
    // What has happened, which a take back or a put back never changes: the note (as the note
    // box has it), a shared file's bookkeeping, the recovery mark, the operators' runs.
    QList<QByteArrayView> bookkeeping;
    // Changed by events of their own as well as by steps (a second pass's progress): no other
    // program's change is looked for in them, but a step that changed one takes it back and
    // puts it back with it.
    QList<QByteArrayView> progress;
};

// The kept sections of the tally's features.
KeptSections TallyKeptSections();
