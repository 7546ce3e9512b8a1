#include "analysis/item_analysis.h"
#include "tools/chart_window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

// The chart drawn into an image, at the screen scales an operator has: the labels over each
// bar stand clear of the bar and of the key's outline.
class ChartWindowTest : public QObject {
    Q_OBJECT

private slots:
    void labelsStandClearOfTheirBars_data();
    void labelsStandClearOfTheirBars();
    void titleSaysTheReportsShare_data();
    void titleSaysTheReportsShare();
};

namespace {

// The rows of clear background between the top of the bar drawn in slot n (and of its outline,
// when it is the key's) and the lowest pixel of its labels, in device pixels.
int clearRowsAbove(const QImage &image, int n, QColor background) {
    const int slot = image.width() / 4;
    const int middle = n * slot + slot / 2;
    const auto coloured = [&](int x, int y) { return image.pixelColor(x, y).saturation() >= 64; };
    const auto marked = [&](int x, int y) { return image.pixelColor(x, y) != background; };
    int y = image.height() - 1;
    // Up from the bottom past the letters and the base line to the bar (the only coloured
    // pixels), then up the bar.
    while (y > 0 && !coloured(middle, y))
        --y;
    while (y > 0 && coloured(middle, y))
        --y;
    // The outline's sides beside the bar's top row; then the outline's rows above the bar:
    // marks on its sides only, or its top edge across.
    QList<int> sides;
    for (int x = n * slot; x < (n + 1) * slot; ++x) {
        if (marked(x, y + 1) && !coloured(x, y + 1))
            sides << x;
    }
    const auto outlineRow = [&](int row) {
        // Its corners may be left blank by the smoothing.
        bool across = true;
        for (int x = sides.first() + 1; x < sides.last(); ++x)
            across = across && marked(x, row);
        bool onSides = false;
        bool elsewhere = false;
        for (int x = n * slot; x < (n + 1) * slot; ++x) {
            if (marked(x, row))
                (sides.contains(x) ? onSides : elsewhere) = true;
        }
        return across || (onSides && !elsewhere);
    };
    while (y > 0 && !sides.isEmpty() && outlineRow(y))
        --y;
    int clear = 0;
    for (; y > 0; --y) {
        for (int x = n * slot; x < (n + 1) * slot; ++x) {
            if (marked(x, y))
                return clear;
        }
        ++clear;
    }
    return clear;
}

} // namespace

void ChartWindowTest::labelsStandClearOfTheirBars_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("key");
    QTest::newRow("scale 1, the highest bar the key") << 1.0 << QStringLiteral("B");
    QTest::newRow("scale 2, the highest bar the key") << 2.0 << QStringLiteral("B");
    QTest::newRow("scale 1, no key") << 1.0 << QString();
    QTest::newRow("scale 2, no key") << 2.0 << QString();
}

void ChartWindowTest::labelsStandClearOfTheirBars() {
    QFETCH(qreal, scale);
    QFETCH(QString, key);
    ChartView view;
    const std::array<qint64, 4> counts{3, 9, 5, 1};
    view.setCounts(counts);
    if (!key.isEmpty())
        view.setAnalysis(AnalyzeItem(counts, key));
    view.resize(view.minimumSize());
    QImage image(view.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    view.render(&image);
    const QColor background = view.palette().base().color();
    for (int n = 0; n < 4; ++n) {
        const int clear = clearRowsAbove(image, n, background);
        QVERIFY2(clear >= int(2 * scale),
                 qPrintable(QStringLiteral("bar %1: %2 clear rows").arg(n).arg(clear)));
    }
}

// The title's 正确率 is the report's: over the answers, or over a test's sheets.
void ChartWindowTest::titleSaysTheReportsShare_data() {
    QTest::addColumn<std::optional<qint64>>("sheets");
    QTest::addColumn<QString>("title");

    QTest::newRow("a tally") << std::optional<qint64>()
                             << "答案分布（总计 20，正确答案 A，正确率 65.00%）";
    QTest::newRow("an item of a test of 40 sheets")
        << std::optional<qint64>(40) << "答案分布（总计 20，正确答案 A，正确率 32.50%，未作答 20）";
}

void ChartWindowTest::titleSaysTheReportsShare() {
    QFETCH(std::optional<qint64>, sheets);
    QFETCH(QString, title);
    ChartView view;
    const std::array<qint64, 4> counts{13, 5, 1, 1};
    view.setCounts(counts);
    view.setAnalysis(AnalyzeItem(counts, QStringLiteral("A"), sheets));
    QCOMPARE(view.title(), title);
}

QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
