/*
 * Checks that the program's own start of fontconfig finds the same fonts as fontconfig's usual
 * one, and that the chosen Chinese font covers zh-cn and passes its settings on to a QFont. The
 * first test compares two separately loaded configurations without making either current; the
 * second makes one current and then queries it. What is found depends on the fonts and rules of
 * the machine, and the second test needs one whose Chinese font has hinting off.
 */
#include "startup_font.h"

#include <QGuiApplication>
#include <QTest>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct ConfigDeleter {
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// FcNameUnparse hands over a string that the caller must free, so it is copied first.
QString unparsed(FcPattern *pattern) {
    FcChar8 *text = FcNameUnparse(pattern);
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(text));
    FcStrFree(text);
    return result;
}

// What config makes of pattern: the pattern after substitution, the best match and the
// files of the first ten fonts in fallback order.
QStringList resolved(FcConfig *config, const char *name) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The list holds at most 12 entries: the pattern, the best match and ten files. A missing
    // match or sort shortens it, which the comparison would show as a difference.
    QStringList result{unparsed(pattern)};
    FcResult outcome = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(config, pattern, &outcome)) {
        result << unparsed(match);
        FcPatternDestroy(match);
    }
    // FcTrue trims fonts that add no characters beyond those before them, so the order compared is
    // that of useful fallbacks.
    if (FcFontSet *sorted = FcFontSort(config, pattern, FcTrue, nullptr, &outcome)) {
        for (int n = 0; n < std::min(sorted->nfont, 10); ++n) {
            FcChar8 *file = nullptr;
            FcPatternGetString(sorted->fonts[n], FC_FILE, 0, &file);
            // The file name belongs to the set, so it is copied before the set is destroyed.
            result << QString::fromUtf8(reinterpret_cast<const char *>(file));
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return result;
}

} // namespace

class StartupFontTest : public QObject {
    Q_OBJECT

private slots:
    void ownStartResolvesAsFontconfigsOwn_data();
    void ownStartResolvesAsFontconfigsOwn();
    void chosenFamilyCoversChinese();
    // Fontconfig's current configuration goes with the test, so that nothing of it counts
    // as a leak.
    void cleanupTestCase() { FcFini(); }
};

// Qt Test runs the test of the same name once for each row. Families that are not installed are
// useful here too, as they exercise the substitutes.
void StartupFontTest::ownStartResolvesAsFontconfigsOwn_data() {
    QTest::addColumn<QByteArray>("pattern");
    for (const char *pattern :
         {"sans-serif:lang=zh-cn", "sans-serif", "serif", "monospace", "sans-serif:lang=ja",
          "sans-serif:lang=ko", "sans-serif:lang=ar", "sans-serif:lang=ru", "DejaVu Sans:bold",
          "WenQuanYi Micro Hei:pixelsize=12", "Microsoft YaHei", "SimSun", "emoji",
          "sans-serif:weight=200:slant=100", "Noto Sans CJK SC", "Arial"})
        QTest::newRow(pattern) << QByteArray(pattern);
}

// The same substitutions, the same best match and the same fallback order.
void StartupFontTest::ownStartResolvesAsFontconfigsOwn() {
    QFETCH(QByteArray, pattern);
    // Both are loaded afresh for each row and released by Config, also when QVERIFY leaves the
    // function early.
    const Config usual(FcInitLoadConfigAndFonts());
    const Config own(LoadFontconfigWithoutExamples());
    QVERIFY(usual && own);
    QCOMPARE(resolved(own.get(), pattern.constData()), resolved(usual.get(), pattern.constData()));
}

void StartupFontTest::chosenFamilyCoversChinese() {
    // Has to come first: PreferredChineseFont without an argument and FcFontList with a null
    // configuration both ask the current one.
    QVERIFY(StartFontconfigWithoutExamples());
    const std::optional<ChineseFont> chinese = PreferredChineseFont();
    QVERIFY(chinese);
    const QString family = chinese->family;
    QVERIFY(!family.isEmpty());
    FcPattern *pattern =
        FcNameParse(reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    // Names the properties the listed fonts will carry; FC_LANG must be among them for the check
    // below, and the null ends the list.
    FcObjectSet *objects = FcObjectSetBuild(FC_LANG, FC_HINTING, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    QVERIFY(fonts && fonts->nfont > 0);
    FcLangSet *languages = nullptr;
    // languages belongs to the font set, so it is used before the set is destroyed.
    QCOMPARE(FcPatternGetLangSet(fonts->fonts[0], FC_LANG, 0, &languages), FcResultMatch);
    QCOMPARE(FcLangSetHasLang(languages, reinterpret_cast<const FcChar8 *>("zh-cn")), FcLangEqual);
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // The font's own rule turns hinting off; the application font follows it, and keeps the
    // rest of the font it is made from.
    QCOMPARE(chinese->hinting, QFont::PreferNoHinting);
    // Size 13 and italic are set on purpose, so that losing either in WithChineseFont would show.
    QFont base(QStringLiteral("DejaVu Sans"), 13);
    base.setItalic(true);
    const QFont font = WithChineseFont(base, *chinese);
    QCOMPARE(font.families(), QStringList{family});
    QCOMPARE(font.hintingPreference(), QFont::PreferNoHinting);
    QCOMPARE(font.pointSize(), 13);
    QVERIFY(font.italic());
}

// Runs without a QGuiApplication, which the fontconfig queries do not need.
QTEST_GUILESS_MAIN(StartupFontTest)
#include "startup_font_test.moc"
