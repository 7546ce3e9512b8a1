#pragma once

#include "startup_font.h"

// Makes the full fonts current (UseFullFonts), then has every widget lay out its text again and
// draw it: a text laid out with the small configuration, as a note in Thai is once the window
// is shown, keeps its boxes otherwise. Takes full's configuration (nothing when empty).
void SwitchToFullFonts(const FullFonts &full);
