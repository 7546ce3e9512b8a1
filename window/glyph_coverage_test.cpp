#include "form1.h"

#include "full_fonts.h"
#include "heads_down/heads_down.h"
#include "heads_down/stack_line.h"
#include "mRWINI.h"
#include "startup_font.h"
#include "status_text.h"
#include "temporary_tally.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

// The families Qt falls back on for text in Chinese: fontconfig's order for the pattern.
QStringList fallbackFamilies() {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    QStringList families;
    if (FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
        for (int n = 0; n < sorted->nfont; ++n) {
            FcChar8 *family = nullptr;
            if (FcPatternGetString(sorted->fonts[n], FC_FAMILY, 0, &family) == FcResultMatch)
                families << QString::fromUtf8(reinterpret_cast<const char *>(family));
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    families.removeDuplicates();
    return families;
}

// Every text the window shows: its controls, its tools and their menus, and the lines and
// notices it can show.
QStringList windowTexts(Form1 &form) {
    QStringList texts{form.windowTitle()};
    for (const QLabel *label : form.findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : form.findChildren<QAbstractButton *>())
        texts << button->text();
    for (const QGroupBox *box : form.findChildren<QGroupBox *>())
        texts << box->title();
    // The sound submenu is made with the first tools menu.
    QMenu tools;
    form.findChild<HeadsDownEntry *>()->addEntries(&tools);
    for (const QAction *action : form.findChildren<QAction *>())
        texts << action->text();
    texts << StackLineFor({30, 30}, 30).text << StackLineFor({30, 30}, 31).text
          << StackEndNotice({30, 28});
    for (int code = int(StoreStatus::Code::Ok); code <= int(StoreStatus::Code::System); ++code)
        texts << DescribeStatus(StoreStatus::of(StoreStatus::Code(code), "/tmp/Sum.ini", "A"));
    return texts;
}

} // namespace

class GlyphCoverageTest : public QObject {
    Q_OBJECT

private slots:
    void everyCharacterTheWindowShowsHasAGlyph();
};

// Each character is in the application font, or in a font Qt falls back on: no box.
void GlyphCoverageTest::everyCharacterTheWindowShowsHasAGlyph() {
    TemporaryTally tally;
    mRWINI::IniName.clear();
    Form1 form;
    const QFontMetrics primary(QApplication::font());
    QList<QFontMetrics> fallbacks;
    for (const QString &family : fallbackFamilies())
        fallbacks << QFontMetrics(QFont(family));
    QStringList missing;
    int characters = 0;
    for (const QString &text : windowTexts(form)) {
        for (const char32_t c : text.toUcs4()) {
            if (c <= u' ' || c == u'\u00a0')
                continue;
            ++characters;
            if (primary.inFontUcs4(c))
                continue;
            if (std::none_of(fallbacks.begin(), fallbacks.end(),
                             [c](const QFontMetrics &metrics) { return metrics.inFontUcs4(c); }))
                missing << QString::fromUcs4(&c, 1) + QStringLiteral(" in ") + text;
        }
    }
    const QString all = windowTexts(form).join(u'\n');
    for (const QString &sample :
         {QStringLiteral("统计结果"), QStringLiteral("声音提示（Ctrl+T 切换）"),
          QStringLiteral("本叠：30 / 30 ✓"), QStringLiteral("只读")})
        QVERIFY2(all.contains(sample), qPrintable(sample));
    QVERIFY(characters > 300);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

// The note box as it draws itself.
QImage noteDrawn(Form1 &form) {
    return form.findChild<QPlainTextEdit *>(QStringLiteral("Text2"))->grab().toImage();
}

// Whether the note box draws as one made now, beside it, with the same text: a text laid out
// before the switch to the full fonts, and never again, keeps the small configuration's boxes.
bool noteDrawsAsANewOne(Form1 &form) {
    const auto *note = form.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
    QPlainTextEdit made(note->toPlainText(), note->parentWidget());
    made.setLineWrapMode(note->lineWrapMode());
    made.setVerticalScrollBarPolicy(note->verticalScrollBarPolicy());
    made.setHorizontalScrollBarPolicy(note->horizontalScrollBarPolicy());
    made.setGeometry(note->geometry());
    return made.grab().toImage() == noteDrawn(form);
}

// The window as it draws itself at scale.
QImage drawn(Form1 &form, qreal scale) {
    QImage image(form.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    form.render(&image);
    return image;
}

int main(int argc, char *argv[]) {
    // As the program starts once it has cached its choice: the small configuration for the
    // first frame, then the full one, against which every glyph is checked. The cache is the
    // test's own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    if (FcConfig *full = LoadFontconfigWithoutExamples()) {
        if (const std::optional<ChineseFont> chosen = PreferredChineseFont(full))
            WriteCachedChineseFont(*chosen);
        FcConfigDestroy(full);
    }
    std::future<StartedFonts> fonts = StartFontsInBackground();
    QApplication app(argc, argv);
    const FullFonts full = UseChineseFont(std::move(fonts));
    if (!full) {
        std::fprintf(stderr, "the start did not use the small configuration\n");
        return 1;
    }
    // The start's check of what it shows: the chosen font draws the window's Chinese, not ⚠,
    // which then needs the full fonts before the first frame.
    if (!ChineseFontDraws(QStringLiteral("统计结果：总计 0")) ||
        ChineseFontDraws(QStringLiteral("⚠"))) {
        std::fprintf(stderr, "the check of the chosen font's characters is wrong\n");
        return 1;
    }
    const qsizetype small = QFontDatabase::families().size();
    // A note in Thai, with ⚠, in a window already shown: the start's check sees that the chosen
    // font cannot draw it, so the full fonts come before the first frame. The note was laid out
    // with the small configuration, in boxes; after the switch it draws in the Thai font.
    const QString thaiNote = QStringLiteral("สวัสดี ⚠");
    TemporaryTally tally;
    mRWINI::IniName.clear();
    tally.setContent("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=" +
                     thaiNote.toUtf8() + "\n");
    Form1 thai;
    thai.show();
    QApplication::processEvents();
    if (!thai.textsShownAtStart().contains(thaiNote) ||
        ChineseFontDraws(thai.textsShownAtStart())) {
        std::fprintf(stderr, "the start's check lets a Thai note draw as boxes\n");
        return 1;
    }
    const QImage boxes = noteDrawn(thai);
    // The window's own texts draw the same before and after the switch, at scales 1 and 2.
    tally.setContent("[Statistics]\nA=0\nB=0\nC=0\nD=0\n[Memory]\nLastChoices=\n[Note]\nNote=\n");
    Form1 form;
    QList<QImage> before;
    for (const qreal scale : {1.0, 2.0})
        before << drawn(form, scale);
    SwitchToFullFonts(full);
    QApplication::processEvents();
    for (const qreal scale : {1.0, 2.0}) {
        if (drawn(form, scale) != before.takeFirst()) {
            std::fprintf(stderr, "the window draws otherwise after the switch, at scale %g\n",
                         scale);
            return 1;
        }
    }
    if (noteDrawn(thai) == boxes || !noteDrawsAsANewOne(thai)) {
        std::fprintf(stderr, "the note laid out before the switch keeps its boxes\n");
        return 1;
    }
    const qsizetype all = QFontDatabase::families().size();
    if (all <= small) {
        std::fprintf(stderr, "Qt lists %lld families before the switch and %lld after it\n",
                     qlonglong(small), qlonglong(all));
        return 1;
    }
    GlyphCoverageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "glyph_coverage_test.moc"
