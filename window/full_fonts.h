#pragma once

struct _FcConfig;

// Makes the full fonts current (UseFullFonts), then has every widget lay out its text again and
// draw it: a text laid out with the small configuration, as a note in Thai is once the window
// is shown, keeps its boxes otherwise. Takes full (nothing when null).
void SwitchToFullFonts(_FcConfig *full);
