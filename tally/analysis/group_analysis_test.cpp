/*
 * Table-driven Qt tests that hold the figures for an upper and a lower group of sheets to their
 * edges. Each _data function fills a table, and Qt Test runs the function of the same name once
 * per row, which fetches the columns by name. In the largest table a row goes through
 * AnalyzeGroups, and both the line shown to people and the reasons, flattened to text, are
 * compared. The other two tables cover the size of a group and the two number formats.
 */
#include "analysis/group_analysis.h"

#include <QTest>

namespace {

using Counts = std::array<qint64, 4>;
using Kind = ItemReason::Kind;

// Keeps the reasons in the order they come, so a comparison fails on a wrong order as well as on a
// missing or additional reason. A kind the group rows do not expect becomes "other", which matches
// no row.
QString reasonsText(const QList<ItemReason> &reasons) {
    QStringList texts;
    for (const ItemReason &reason : reasons) {
        switch (reason.kind) {
        case Kind::LowDiscrimination:
            texts << "low";
            break;
        case Kind::NegativeDiscrimination:
            texts << "negative";
            break;
        case Kind::DistractorDrawsUpper:
            texts << QStringLiteral("draws upper %1").arg(reason.letter);
            break;
        case Kind::AnswersOverSize:
            texts << "over size";
            break;
        default:
            texts << "other";
        }
    }
    return texts.join(", ");
}

} // namespace

class GroupAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void groupSizes_data();
    void groupSizes();
    void formats_data();
    void formats();
};

// Each inner list counts the answers A to D, the upper group first. D is the upper group's share
// of correct answers minus the lower group's: 8 of 10 against 4 of 10 gives 0.80 - 0.40 = 0.40.
void GroupAnalysisTest::figures_data() {
    QTest::addColumn<GroupCounts>("counts");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reasons");

    QTest::newRow("a good item") << GroupCounts{{8, 2, 0, 0}, {4, 6, 0, 0}, {}, {}} << "A"
                                 << "区分度：0.40（高分组 80.00%，低分组 40.00%）"
                                 << "";
    // In doubles 0.6 - 0.4 comes out just under 0.2, so comparing a plain subtraction with 0.2
    // would flag this row as low.
    QTest::newRow("D of exactly 0.20 is not low")
        << GroupCounts{{6, 4, 0, 0}, {4, 6, 0, 0}, {}, {}} << "A"
        << "区分度：0.20（高分组 60.00%，低分组 40.00%）"
        << "";
    QTest::newRow("D below 0.20") << GroupCounts{{5, 5, 0, 0}, {4, 6, 0, 0}, {}, {}} << "A"
                                  << "区分度：0.10（高分组 50.00%，低分组 40.00%）"
                                  << "low";
    QTest::newRow("D of exactly 0, a distractor equal in both")
        << GroupCounts{{5, 5, 0, 0}, {5, 5, 0, 0}, {}, {}} << "A"
        << "区分度：0.00（高分组 50.00%，低分组 50.00%）"
        << "low";
    // A negative D gives its own reason in place of "low", although -0.30 is below 0.20 too. B is
    // named because 7 of the upper group chose it against 4 of the lower.
    QTest::newRow("D below 0, a distractor drawing the upper group")
        << GroupCounts{{3, 7, 0, 0}, {6, 4, 0, 0}, {}, {}} << "A"
        << "区分度：-0.30（高分组 30.00%，低分组 60.00%）"
        << "negative, draws upper B";
    // One group below 10 is enough to withhold D and the reasons, though the lower group has its
    // 10.
    QTest::newRow("9 answers in a group") << GroupCounts{{9, 0, 0, 0}, {4, 6, 0, 0}, {}, {}} << "A"
                                          << "区分度：—（每组至少 10 张）"
                                          << "";
    QTest::newRow("10 answers in each") << GroupCounts{{10, 0, 0, 0}, {0, 0, 0, 10}, {}, {}} << "A"
                                        << "区分度：1.00（高分组 100.00%，低分组 00.00%）"
                                        << "";
    // 8 of 20 and 4 of 20: the ten sheets without an answer in each group lower its share.
    QTest::newRow("shares over the sizes given, blank sheets wrong")
        << GroupCounts{{8, 2, 0, 0}, {4, 6, 0, 0}, 20, 20} << "A"
        << "区分度：0.20（高分组 40.00%，低分组 20.00%）"
        << "";
    // A size of 8 cannot hold 10 answers, so the share is taken over the answers, 8 of 10, and the
    // mismatch becomes a reason.
    QTest::newRow("more answers than the size")
        << GroupCounts{{8, 2, 0, 0}, {4, 6, 0, 0}, 8, 10} << "A"
        << "区分度：0.40（高分组 80.00%，低分组 40.00%）"
        << "over size";
    // Only 8 and 7 answers were given, but with the last flag set the minimum of 10 applies to the
    // sheets.
    QTest::newRow("all sheets counted: 10 sheets with blanks are enough")
        << GroupCounts{{7, 1, 0, 0}, {2, 5, 0, 0}, 10, 10, true} << "A"
        << "区分度：0.50（高分组 70.00%，低分组 20.00%）"
        << "";
    QTest::newRow("all sheets counted: 9 sheets are not")
        << GroupCounts{{9, 0, 0, 0}, {2, 7, 0, 0}, 9, 9, true} << "A"
        << "区分度：—（每组至少 10 张）"
        << "";
    // Both key letters add up, 4 + 4 against 2 + 2. C draws more of the upper group but is
    // correct, so it is no distractor.
    QTest::newRow("a key of two letters") << GroupCounts{{4, 2, 4, 0}, {2, 6, 2, 0}, {}, {}} << "AC"
                                          << "区分度：0.40（高分组 80.00%，低分组 40.00%）"
                                          << "";
    QTest::newRow("two distractors") << GroupCounts{{2, 4, 4, 0}, {6, 2, 2, 0}, {}, {}} << "A"
                                     << "区分度：-0.40（高分组 20.00%，低分组 60.00%）"
                                     << "negative, draws upper B, draws upper C";
}

void GroupAnalysisTest::figures() {
    QFETCH(GroupCounts, counts);
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(QString, reasons);

    const GroupFigures figures = AnalyzeGroups(counts, key);
    QCOMPARE(DiscriminationLine(figures), line);
    QCOMPARE(reasonsText(figures.reasons), reasons);
}

// A group is 27 % of the sheets, rounded to the nearest whole: 651 gives 175.77, so 176, and a
// single sheet gives 0.27, so 0.
void GroupAnalysisTest::groupSizes_data() {
    QTest::addColumn<qint64>("sheets");
    QTest::addColumn<qint64>("size");

    QTest::newRow("651") << qint64(651) << qint64(176);
    QTest::newRow("50: 13.5 rounds up") << qint64(50) << qint64(14);
    QTest::newRow("100") << qint64(100) << qint64(27);
    QTest::newRow("10") << qint64(10) << qint64(3);
    QTest::newRow("2") << qint64(2) << qint64(1);
    QTest::newRow("1") << qint64(1) << qint64(0);
}

void GroupAnalysisTest::groupSizes() {
    QFETCH(qint64, sheets);
    QFETCH(qint64, size);
    QCOMPARE(GroupSize(sheets), size);
}

void GroupAnalysisTest::formats_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("discrimination");
    QTest::addColumn<QString>("fraction");

    QTest::newRow("0.4") << 0.4 << "0.40"
                         << "0.4";
    QTest::newRow("four decimals") << -0.123456 << "-0.12"
                                   << "-0.1235";
    // Rounding alone would leave a minus sign in front of the zero; both formats must drop it.
    QTest::newRow("a small negative is 0") << -0.00004 << "0.00"
                                           << "0";
    QTest::newRow("one") << 1.0 << "1.00"
                         << "1";
}

void GroupAnalysisTest::formats() {
    QFETCH(double, value);
    QFETCH(QString, discrimination);
    QFETCH(QString, fraction);
    QCOMPARE(FormatDiscrimination(value), discrimination);
    QCOMPARE(DecimalFraction(value), fraction);
}

QTEST_GUILESS_MAIN(GroupAnalysisTest)
#include "group_analysis_test.moc"
