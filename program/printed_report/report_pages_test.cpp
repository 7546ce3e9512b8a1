#include "printed_report/report_pages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTest>

// The report's pages in order, at a PDF's 300 dpi and a printer's 1,200: the document's first
// page, the item table's pages, the distractors', the class list's. At 1,200 dpi the layout
// places the distractors' first block a hair above its page's top, which once put the item
// table before the summary.
class ReportPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pagesInOrder_data();
    void pagesInOrder();
};

namespace {

ReportContent contentOf(int items, int students) {
    ReportContent content;
    content.test = true;
    content.title = QStringLiteral("期中");
    content.summary = ScoreSummary{students, items, 1, 1, 0.5, 0, items};
    content.reliability = QStringLiteral("0.5");
    content.measurementError = QStringLiteral("0.35");
    for (int score = items; score >= 0; --score)
        content.distribution << ScoreBand{score, score == 1 ? students : 0,
                                          score >= 1 ? students : 0, 50};
    for (int item = 1; item <= items; ++item) {
        ReportItem line;
        line.name = QStringLiteral("第%1题").arg(item);
        line.key = QStringLiteral("A");
        line.counts = {QString::number(students), "0", "0", "0"};
        line.shares = {"1", "0", "0", "0"};
        line.keyed = {true, false, false, false};
        line.difficulty = QStringLiteral("1");
        line.groups = ReportItem::Groups{3, 3, {3, 0, 0, 0}, {3, 0, 0, 0}};
        content.items << line;
    }
    content.studentsHeader = QStringList{QStringLiteral("答卷序号"), QStringLiteral("得分")};
    for (int student = 1; student <= students; ++student)
        content.students << QStringList{QString::number(student), QStringLiteral("1")};
    return content;
}

} // namespace

void ReportPagesTest::pagesInOrder_data() {
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("items");
    QTest::newRow("a PDF's 300 dpi, one item") << 300 << 1;
    QTest::newRow("a printer's 1,200 dpi, one item") << 1200 << 1;
    QTest::newRow("a printer's 1,200 dpi, 40 items") << 1200 << 40;
}

void ReportPagesTest::pagesInOrder() {
    QFETCH(int, resolution);
    QFETCH(int, items);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    UseReportPage(writer);
    ReportDocument report = MakeReportDocument(contentOf(items, 30), writer);
    // What the pages show in order, each run of them once: document, item table, document,
    // list.
    QStringList runs;
    for (const QString &part : ReportPageParts(report, writer)) {
        if (runs.isEmpty() || runs.last() != part)
            runs << part;
    }
    QCOMPARE(runs, (QStringList{QString(), QStringLiteral("题目分析"), QString(),
                                QStringLiteral("名单与得分")}));
}

QTEST_MAIN(ReportPagesTest)
#include "report_pages_test.moc"
