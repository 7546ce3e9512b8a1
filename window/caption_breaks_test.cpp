#include "caption_breaks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

// Lines too wide for their label break only after the punctuation between their parts.
class CaptionBreaksTest : public QObject {
    Q_OBJECT

private slots:
    void breaks_data();
    void breaks();
};

void CaptionBreaksTest::breaks_data() {
    QTest::addColumn<QString>("fits");
    QTest::addColumn<QString>("broken");
    const QString line = QStringLiteral("正确率：90.00%（正确答案：B） ⚠");
    QTest::newRow("it fits: one line") << line << line;
    QTest::newRow("a little narrower: after the last colon that fits")
        << QStringLiteral("正确率：90.00%（正确答案：")
        << QStringLiteral("正确率：90.00%（正确答案：\nB） ⚠");
    QTest::newRow("narrow: after the first colon, the rest whole where no break fits")
        << QStringLiteral("正确率：") << QStringLiteral("正确率：\n90.00%（正确答案：B） ⚠");
    QTest::newRow("no break that fits: whole") << QStringLiteral("正确") << line;
}

void CaptionBreaksTest::breaks() {
    QFETCH(QString, fits);
    QFETCH(QString, broken);
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("统计结果：\n正确率：90.00%（正确答案：B） ⚠");
    const int width = metrics.horizontalAdvance(fits);
    QCOMPARE(BreakBetweenParts(text, metrics, width), QStringLiteral("统计结果：\n") + broken);
}

QTEST_MAIN(CaptionBreaksTest)
#include "caption_breaks_test.moc"
