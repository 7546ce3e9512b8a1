/*
 * Gets fontconfig going on a background thread and picks the application's Chinese font, using the
 * choice cached by an earlier run to be ready sooner. StartFontsInBackground comes first,
 * UseChineseFont takes its result once the application exists, and UseFullFonts makes the switch
 * after the first frame. When the cached choice works, a small configuration is current meanwhile,
 * and the full one travels from StartedFonts through FullFonts to UseFullFonts, which gives up the
 * reference. Without a usable cache the full configuration is current from the start and there is
 * nothing to switch.
 */
#include "startup_font.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// hinting=false wins over any hint style: a font with hinting=false and hintslight gives
// PreferNoHinting. A missing hinting property counts as on, and a missing or medium style leaves
// the choice to Qt.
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
    // The null name stands for fontconfig's default configuration file, and FcTrue has it report
    // errors.
    bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue);
    // Without a cache folder fontconfig's own start adds the default ones, with a warning.
    if (FcStrList *caches = loaded ? FcConfigGetCacheDirs(config) : nullptr) {
        // One cache folder is enough. With none the load counts as failed, so that fontconfig's
        // own start can supply the defaults.
        loaded = FcStrListNext(caches) != nullptr;
        FcStrListDone(caches);
    } else {
        // Reached both when the load failed and when no list of cache folders was given.
        loaded = false;
    }
    if (loaded && FcConfigBuildFonts(config))
        return config;
    // Ownership passes to the caller only on success; a half-built configuration is released here.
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

std::optional<ChineseFont> PreferredChineseFont(FcConfig *config) {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=zh-cn")));
    // Fontconfig requires both substitutions, the configuration's rules and then the defaults,
    // before FcFontMatch.
    if (!pattern || !FcConfigSubstitute(config, pattern.get(), FcMatchPattern))
        return std::nullopt;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern font(FcFontMatch(config, pattern.get(), &result));
    if (!font)
        return std::nullopt;
    FcLangSet *languages = nullptr;
    FcChar8 *family = nullptr;
    FcChar8 *file = nullptr;
    // A match is the nearest font, not necessarily a fitting one, so its languages are checked.
    // Only FcLangEqual will do: a font for zh-tw alone gives FcLangDifferentTerritory and is
    // refused.
    if (FcPatternGetLangSet(font.get(), FC_LANG, 0, &languages) != FcResultMatch ||
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8 *>("zh-cn")) != FcLangEqual ||
        FcPatternGetString(font.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    // family and file point into font's pattern, which is destroyed on return, so they are copied
    // into QStrings here.
    return ChineseFont{QString::fromUtf8(reinterpret_cast<const char *>(family)),
                       hintingOf(font.get()),
                       QString::fromUtf8(reinterpret_cast<const char *>(file))};
}

namespace {

QString cacheFile() {
    QString folder = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset variable reads as empty too; with HOME=/home/u the folder is then /home/u/.cache.
    if (folder.isEmpty())
        folder = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    return folder + QStringLiteral("/Korvel/Zelvora/startup-font");
}

// Compared whole when read, so changing this text makes every cache file written before it count
// as absent.
const QByteArray cacheHeader = "zelvora startup font 1";

// Writing and reading both use these words, so that the two stay in step.
QByteArray hintingName(QFont::HintingPreference hinting) {
    switch (hinting) {
    case QFont::PreferNoHinting:
        return "none";
    case QFont::PreferVerticalHinting:
        return "slight";
    case QFont::PreferFullHinting:
        return "full";
    case QFont::PreferDefaultHinting:
        break;
    }
    return "default";
}

// Text for fontconfig's XML: the characters it gives meaning to, escaped.
QByteArray escaped(const QString &text) {
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

std::optional<ChineseFont> CachedChineseFont() {
    QFile file(cacheFile());
    // The size limit keeps a large foreign file at this path from being read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096)
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Header, family, file and hinting, a line each. The final newline adds an empty fifth
    // element, so a file as written splits into 5.
    if (lines.size() < 4 || lines[0] != cacheHeader)
        return std::nullopt;
    ChineseFont choice{QString::fromUtf8(lines[1]), QFont::PreferDefaultHinting,
                       QString::fromUtf8(lines[2])};
    // An unknown word, like "default" itself, leaves PreferDefaultHinting.
    for (const QFont::HintingPreference hinting :
         {QFont::PreferNoHinting, QFont::PreferVerticalHinting, QFont::PreferFullHinting})
        if (lines[3] == hintingName(hinting))
            choice.hinting = hinting;
    // The font may have been removed since the last run; the caller then takes the full start.
    if (choice.family.isEmpty() || !choice.file.startsWith(u'/') ||
        !QFileInfo(choice.file).isFile())
        return std::nullopt;
    return choice;
}

void WriteCachedChineseFont(const ChineseFont &choice) {
    const QString path = cacheFile();
    QDir().mkpath(QFileInfo(path).path());
    // A cache: a torn or lost file only costs the next start its head start.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(cacheHeader + '\n' + choice.family.toUtf8() + '\n' + choice.file.toUtf8() + '\n' +
               hintingName(choice.hinting) + '\n');
    file.commit();
}

FcConfig *SmallFontconfig(const ChineseFont &choice) {
    // Folder and family are escaped because a name such as "A&B" would otherwise break the XML.
    QByteArray xml = "<?xml version=\"1.0\"?><fontconfig><dir>" +
                     escaped(QFileInfo(choice.file).path()) +
                     "</dir><cachedir>/var/cache/fontconfig</cachedir>"
                     "<cachedir prefix=\"xdg\">fontconfig</cachedir>";
    // Only switched-off hinting needs a rule, so that PreferredChineseFont reads it back from this
    // configuration as well; the styles reach Qt through WithChineseFont.
    if (choice.hinting == QFont::PreferNoHinting)
        xml += "<match target=\"font\"><test name=\"family\"><string>" + escaped(choice.family) +
               "</string></test><edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>"
               "</match>";
    xml += "</fontconfig>";
    FcConfig *config = FcConfigCreate();
    if (!config)
        return nullptr;
    // The last test asks whether the folder still offers a zh-cn font, so an outdated choice fails
    // here and not on the screen.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.constData()),
                                       FcFalse) &&
        FcConfigBuildFonts(config) && PreferredChineseFont(config))
        return config;
    FcConfigDestroy(config);
    return nullptr;
}

QFont WithChineseFont(const QFont &base, const ChineseFont &chinese) {
    QFont chosen = base;
    // Replaces base's whole list of families; size, slant and the rest are kept.
    chosen.setFamilies(QStringList{chinese.family});
    chosen.setHintingPreference(chinese.hinting);
    return chosen;
}

std::future<StartedFonts> StartFontsInBackground() {
    return std::async(std::launch::async, []() -> StartedFonts {
        const std::optional<ChineseFont> cached = CachedChineseFont();
        FcConfig *small = cached ? SmallFontconfig(*cached) : nullptr;
        if (!small) {
            StartFontconfigWithoutExamples();
            // Without an argument this asks the current configuration: the one just started, or
            // fontconfig's own if that start failed.
            const std::optional<ChineseFont> chosen = PreferredChineseFont();
            if (chosen)
                WriteCachedChineseFont(*chosen);
            return {chosen, nullptr};
        }
        // Made current before the slower full load below, which leaves the current configuration
        // alone.
        FcConfigSetCurrent(small);
        // The current configuration holds a reference of its own.
        FcConfigDestroy(small);
        FcConfig *full = LoadFontconfigWithoutExamples();
        // Checked at every start: a choice fontconfig no longer makes is the next start's.
        if (const std::optional<ChineseFont> chosen =
                full ? PreferredChineseFont(full) : std::nullopt;
            chosen && *chosen != *cached)
            WriteCachedChineseFont(*chosen);
        // cached is returned even when chosen differs, because the small configuration now in use
        // was built from cached's folder. If the full load failed, full is null and the small one
        // simply stays.
        return {cached, full};
    });
}

FullFonts UseChineseFont(std::future<StartedFonts> fonts) {
    // Blocks until the background thread is done, which is what makes it all right to use
    // fontconfig from here on.
    const StartedFonts started = fonts.get();
    // No configuration is lost here: the background start hands out a full one only together with
    // a cached font.
    if (!started.chinese)
        return {};
    QGuiApplication::setFont(WithChineseFont(QGuiApplication::font(), *started.chinese));
    return {started.full, started.full ? started.chinese->file : QString()};
}

bool ChineseFontDraws(const QString &text) {
    const QFontMetrics metrics(QGuiApplication::font());
    for (const char32_t c : text.toUcs4()) {
        // Control characters such as newline and tab have no glyph to look for. toUcs4 gives whole
        // characters, so surrogate pairs are not tested by halves.
        if (c >= 0x20 && !metrics.inFontUcs4(c))
            return false;
    }
    return true;
}

void UseFullFonts(const FullFonts &full) {
    if (!full)
        return;
    FcConfigSetCurrent(full.config);
    // Drops the reference that full carried, as the current configuration has its own; full must
    // not be used a second time.
    FcConfigDestroy(full.config);
    // Qt lists the fonts again when its database changes: adding and removing an application
    // font is the public way to say so.
    const QString chosen = QGuiApplication::font().family();
    // A negative id means the file was not added, and there is nothing to remove.
    if (const int id = QFontDatabase::addApplicationFont(full.chosenFile); id >= 0)
        QFontDatabase::removeApplicationFont(id);
    QFont font = QGuiApplication::font();
    font.setFamilies({chosen});
    QGuiApplication::setFont(font);
}
