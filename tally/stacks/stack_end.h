#pragma once

#include <QString>

// Ends the stack, keyed by keyer (empty: not known): the "Stack" section leaves the file, and its
// letters wait in "Verify" for a second pass (see verify_pass.h), in place of the last stack's.
// One change of the profile store.
void EndSheetStack(const QString &keyer = {});
