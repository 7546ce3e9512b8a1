#pragma once

#include <QFont>

#include <future>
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

// The font fontconfig chooses for "sans-serif" in language zh-cn: its family, and its own
// fontconfig hinting (hinting=false draws it unhinted, as GTK programs do); nothing when
// that match does not cover zh-cn. Asks fontconfig only, so it may run before the
// application exists and on any thread.
struct ChineseFont {
    QString family;
    QFont::HintingPreference hinting = QFont::PreferDefaultHinting;
};
std::optional<ChineseFont> PreferredChineseFont();

// base with the Chinese font as its primary family and that font's hinting. Qt's fallback
// fonts still draw every other script.
QFont WithChineseFont(const QFont &base, const ChineseFont &chinese);

// Starts fontconfig without the examples and picks the Chinese font on a thread of its own,
// so that both run while the application connects to the window system.
std::future<std::optional<ChineseFont>> StartFontsInBackground();

// Waits for StartFontsInBackground and makes its Chinese font the application's font, when
// there is one. After the QGuiApplication is made, before the first text is laid out.
void UseChineseFont(std::future<std::optional<ChineseFont>> fonts);
