#include "startup_font.h"

#include <QGuiApplication>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QFont::HintingPreference hintingOf(FcPattern *font) {
    FcBool hinting = FcTrue;
    if (FcPatternGetBool(font, FC_HINTING, 0, &hinting) == FcResultMatch && !hinting)
        return QFont::PreferNoHinting;
    int style = 0;
    if (FcPatternGetInteger(font, FC_HINT_STYLE, 0, &style) != FcResultMatch)
        return QFont::PreferDefaultHinting;
    switch (style) {
    case FC_HINT_NONE:
        return QFont::PreferNoHinting;
    case FC_HINT_SLIGHT:
        return QFont::PreferVerticalHinting;
    case FC_HINT_FULL:
        return QFont::PreferFullHinting;
    default:
        return QFont::PreferDefaultHinting;
    }
}

} // namespace

FcConfig *LoadFontconfigWithoutExamples() {
    FcConfig *config = FcConfigCreate();
    if (!config)
        return nullptr;
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    // Without a cache folder fontconfig's own start adds the default ones, with a warning.
    if (FcStrList *caches = loaded ? FcConfigGetCacheDirs(config) : nullptr) {
        loaded = FcStrListNext(caches) != nullptr;
        FcStrListDone(caches);
    } else {
        loaded = false;
    }
    if (loaded && FcConfigBuildFonts(config))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}

bool StartFontconfigWithoutExamples() {
    FcConfig *config = LoadFontconfigWithoutExamples();
    if (!config)
        return false;
    const bool started = FcConfigSetCurrent(config);
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
    return started;
}

std::optional<ChineseFont> PreferredChineseFont() {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=zh-cn")));
    if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return std::nullopt;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern font(FcFontMatch(nullptr, pattern.get(), &result));
    if (!font)
        return std::nullopt;
    FcLangSet *languages = nullptr;
    FcChar8 *family = nullptr;
    if (FcPatternGetLangSet(font.get(), FC_LANG, 0, &languages) != FcResultMatch ||
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8 *>("zh-cn")) != FcLangEqual ||
        FcPatternGetString(font.get(), FC_FAMILY, 0, &family) != FcResultMatch)
        return std::nullopt;
    return ChineseFont{QString::fromUtf8(reinterpret_cast<const char *>(family)),
                       hintingOf(font.get())};
}

QFont WithChineseFont(const QFont &base, const ChineseFont &chinese) {
    QFont chosen = base;
    chosen.setFamilies(QStringList{chinese.family});
    chosen.setHintingPreference(chinese.hinting);
    return chosen;
}

std::future<std::optional<ChineseFont>> StartFontsInBackground() {
    return std::async(std::launch::async, [] {
        StartFontconfigWithoutExamples();
        return PreferredChineseFont();
    });
}

void UseChineseFont(std::future<std::optional<ChineseFont>> fonts) {
    if (const std::optional<ChineseFont> chinese = fonts.get())
        QGuiApplication::setFont(WithChineseFont(QGuiApplication::font(), *chinese));
}
