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
    // The file it comes from.
    QString file;

    bool operator==(const ChineseFont &) const = default;
};
// config: fontconfig's current one when null.
std::optional<ChineseFont> PreferredChineseFont(_FcConfig *config = nullptr);

// base with the Chinese font as its primary family and that font's hinting. Qt's fallback
// fonts still draw every other script.
QFont WithChineseFont(const QFont &base, const ChineseFont &chinese);

// The choice the last run made (family, file, hinting), kept in the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache, "Korvel/Zelvora/startup-font"); nothing on the first run or when
// the file is not one this program wrote. WriteCachedChineseFont keeps choice there.
std::optional<ChineseFont> CachedChineseFont();
void WriteCachedChineseFont(const ChineseFont &choice);

// A configuration that holds the chosen font only: its folder, the system's and the user's font
// cache folders (so nothing is scanned), and no rule but its hinting. Qt then lists two faces
// instead of every installed one, and the first frame comes sooner. Nothing on any failure. The
// caller owns it (FcConfigDestroy).
_FcConfig *SmallFontconfig(const ChineseFont &choice);

// What the start of the fonts gives: the Chinese font, and the full configuration when the
// start used the small one (it becomes current once the first frame is out).
struct StartedFonts {
    std::optional<ChineseFont> chinese;
    _FcConfig *full = nullptr;
};

// Starts the fonts on a thread, while the application connects to the window system. With the
// choice the last run cached, the small configuration of it becomes current, then the full one
// (without the examples) is loaded and the choice checked against it, rewriting the cache when
// it disagrees (the next start uses the new one); without a cached choice, the full
// configuration becomes current and the font is picked from it. Nothing else may ask
// fontconfig until the result is taken (UseChineseFont).
std::future<StartedFonts> StartFontsInBackground();

// The full configuration waiting for the switch once the first frame is out, and the chosen
// font's file, which Qt is made to list the fonts again by (empty when the start used the full
// configuration from the first).
struct FullFonts {
    _FcConfig *config = nullptr;
    QString chosenFile;

    explicit operator bool() const { return config != nullptr; }
};

// Waits for StartFontsInBackground and makes its Chinese font the application's font, when
// there is one. After the QGuiApplication is made, before the first text is laid out. The full
// fonts, when the start used the small configuration, to pass to UseFullFonts.
FullFonts UseChineseFont(std::future<StartedFonts> fonts);

// Whether every character of text draws with the application's font as it stands (the small
// configuration lists no fallback fonts).
bool ChineseFontDraws(const QString &text);

// Makes full's configuration fontconfig's current one and has Qt list its fonts again (through
// its public API: the chosen font's file added and removed as an application font), then sets
// the application font anew: every glyph any installed font offers draws in text laid out from
// then on (a window's widgets lay theirs out again when told: SwitchToFullFonts). Takes full's
// configuration (nothing when empty).
void UseFullFonts(const FullFonts &full);
