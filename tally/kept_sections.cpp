/*
 * Gathers the section names that features declare into one bookkeeping list and one progress list.
 */
#include "kept_sections.h"

#include "recovery_mark.h"
#include "shared_setting.h"
#include "verify_pass.h"

KeptSections TallyKeptSections() {
    QList<QByteArrayView> bookkeeping{"Note", RecoveryMarkSection};
    bookkeeping += SharedBookkeepingSections();
    return {bookkeeping, {VerifySection}};
}
