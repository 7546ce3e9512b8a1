#pragma once

#include <QFont>

#include <optional>

// Starts fontconfig with the configuration it would load itself (the system's and the
// user's files, the same font caches), without the pass over the example configuration
// files (conf.avail) that fontconfig's own start makes only to collect their descriptions,
// which no program showing text needs. Before the first text is laid out. On any failure it
// leaves fontconfig to start itself as usual, and returns false.
bool StartFontconfigWithoutExamples();

// The configuration StartFontconfigWithoutExamples makes current, with its fonts; nothing on
// any failure. The caller owns it (FcConfigDestroy).
struct _FcConfig;
_FcConfig *LoadFontconfigWithoutExamples();

// base with fontconfig's best match for "sans-serif" in language zh-cn as its primary family,
// and that font's own fontconfig hinting (hinting=false draws it unhinted, as GTK programs
// do); nothing when fontconfig's match does not cover zh-cn. Qt's fallback fonts still draw
// every other script.
std::optional<QFont> ChineseApplicationFont(const QFont &base);
