/*
 * Runs BreakBetweenParts on a two-line text at two font sizes and compares the result with the
 * expected breaks. No row names a width in pixels: it names a piece of text, and that text's
 * measured width becomes the limit, so the cases don't depend on the font installed.
 */
#include "caption_breaks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

// The report's key line, too wide for its label, breaks by the composed texts' rule: never
// inside its brackets while they fit a line, nor inside a word; measured at scales 1 and 2.
class CaptionBreaksTest : public QObject {
    Q_OBJECT

private slots:
    void breaks_data();
    void breaks();
};

void CaptionBreaksTest::breaks_data() {
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("fits");
    QTest::addColumn<QString>("broken");
    const QString line = QStringLiteral("正确率：90.00%（正确答案：B） ⚠");
    for (const int scale : {1, 2}) {
        // Returns a pointer so that each row below can stream its values into the dereferenced
        // result.
        const auto row = [scale](const char *name) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1, scale %2").arg(name).arg(scale)));
        };
        *row("it fits: one line") << scale << line << line;
        *row("a little narrower: the brackets stay whole on the next line")
            << scale << QStringLiteral("正确率：90.00%（正确答案：")
            << QStringLiteral("正确率：\n90.00%（正确答案：B） ⚠");
        *row("no other place fits: the brackets break inside, after their colon")
            << scale << QStringLiteral("90.00%（正确答案：")
            << QStringLiteral("正确率：\n90.00%（正确答案：\nB） ⚠");
        *row("no place that fits: whole") << scale << QStringLiteral("正确") << line;
    }
}

void CaptionBreaksTest::breaks() {
    QFETCH(int, scale);
    QFETCH(QString, fits);
    QFETCH(QString, broken);
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * scale);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("统计结果：\n正确率：90.00%（正确答案：B） ⚠");
    // The limit is exactly as wide as the piece, so a line that just equals the width has to count
    // as fitting.
    const int width = metrics.horizontalAdvance(fits);
    // The first line is expected back unchanged in each row, even in the narrowest, where it has
    // no place to break that fits.
    QCOMPARE(BreakBetweenParts(text, metrics, width), QStringLiteral("统计结果：\n") + broken);
}

QTEST_MAIN(CaptionBreaksTest)
#include "caption_breaks_test.moc"
