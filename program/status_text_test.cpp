/*
 * Checks how DescribeReasons merges reasons, comparing whole lists so that order and number of
 * hints count as well as their wording. Qt Test calls the _data slot first and runs the test once
 * per row.
 */
#include "status_text.h"

#include <QTest>

using Reasons = QList<ItemReason>;

class StatusTextTest : public QObject {
    Q_OBJECT

private slots:
    void hintsOfOneKindAreOne_data();
    void hintsOfOneKindAreOne();
};

void StatusTextTest::hintsOfOneKindAreOne_data() {
    QTest::addColumn<Reasons>("reasons");
    QTest::addColumn<QStringList>("hints");

    using Kind = ItemReason::Kind;
    const auto above = [](char letter) {
        return ItemReason{Kind::DistractorAboveKey, QChar(letter), 0};
    };
    const auto nobody = [](char letter) {
        return ItemReason{Kind::DistractorAlmostNobody, QChar(letter), 5};
    };
    QTest::newRow("one of a kind") << Reasons{nobody('B')} << QStringList{"干扰项 B 几乎无人选择"};
    // D arrives after BelowGuessing yet joins A and C in the first hint, so a merge limited to
    // neighbours would fail here.
    QTest::newRow("three of a kind, where the first stands")
        << Reasons{above('A'), above('C'), ItemReason{Kind::BelowGuessing, {}, 25}, above('D'),
                   nobody('B')}
        << QStringList{"干扰项 A、C、D 的人数多于正确答案，请核对答案",
                       "正确率低于随机猜测（低于 25%）", "干扰项 B 几乎无人选择"};
    QTest::newRow("a letter given twice is named once")
        << Reasons{nobody('C'), nobody('C'), nobody('D')}
        << QStringList{"干扰项 C、D 几乎无人选择"};
    // Both have no letter and percent 0; the differing kind alone must keep them apart.
    QTest::newRow("kinds without letters stay one each")
        << Reasons{ItemReason{Kind::LowDiscrimination, {}, 0},
                   ItemReason{Kind::LowItemTotal, {}, 0}}
        << QStringList{"区分度低", "题总相关低"};
}

void StatusTextTest::hintsOfOneKindAreOne() {
    QFETCH(Reasons, reasons);
    QFETCH(QStringList, hints);
    QCOMPARE(DescribeReasons(reasons), hints);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(StatusTextTest)
#include "status_text_test.moc"
