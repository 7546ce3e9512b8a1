/*
 * Names note, recovery, runs and shared-file sections as bookkeeping, and the second pass's
 * section alone as progress.
 */
#include "history/kept_sections.h"

#include "operators/runs_section.h"
#include "recovery/recovery_mark.h"
#include "shared/shared_setting.h"
#include "stacks/verify_pass.h"

KeptSections TallyKeptSections() {
    QList<QByteArrayView> bookkeeping{"Note", RecoveryMarkSection, RunsSection};
    bookkeeping += SharedBookkeepingSections();
    return {bookkeeping, {VerifySection}};
}
