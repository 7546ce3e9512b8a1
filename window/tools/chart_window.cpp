/*
 * Draws the counts of four answers as bars and puts a chart into a window that can save it as a
 * picture. The chart's setters store their figures, work out anew how much room the texts need and
 * ask for a repaint; painting then reads the stored state. Given groups replace the count bars
 * with pairs of group shares, and a given analysis marks the key and adds the reasons. The window
 * itself handles any widget as its chart, since it only lays it out, sizes itself round it and
 * grabs its picture.
 */
#include "tools/chart_window.h"

#include "beside_placement.h"
#include "file_dialogs.h"
#include "message_box.h"
#include "report.h"
#include "share_format.h"
#include "status_text.h"

#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the measuring in fitTexts and the drawing in paintEvent, so the width reserved fits
// the text shown.
QString groupsLegend() {
    return QStringLiteral("每个字母：左为高分组、右为低分组在组内的比例");
}

} // namespace

ChartView::ChartView(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ChartView"));
    setMinimumSize(fontMetrics().height() * 16, fontMetrics().height() * 12);
    setAccessibleName(QStringLiteral("答案计数柱状图"));
}

void ChartView::setCounts(const std::array<qint64, 4> &counts) {
    counts_ = counts;
    // The title contains the total, so new counts can change the width needed.
    fitTexts();
    update();
}

// Room for the title and every reason, whole: a cut text is no text.
void ChartView::fitTexts() {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // The title gets half a line of air on each side; the width never falls below 16 lines.
    int width = std::max(line * 16, metrics.horizontalAdvance(title()) + line);
    // The reasons are measured with the same "⚠ " in front that paintEvent draws.
    const QStringList reasons = analysis_ ? DescribeReasons(analysis_->reasons) : QStringList();
    for (const QString &reason : reasons)
        width =
            std::max(width, metrics.horizontalAdvance(QStringLiteral("⚠ ") + reason) + line * 2);
    if (groups_)
        width = std::max(width, metrics.horizontalAdvance(groupsLegend()) + line * 2);
    // One line more per reason: with a line of 16 pixels and two reasons the height is 224.
    setMinimumSize(width, line * (12 + int(reasons.size())));
    // Refits a window already on screen to the new texts. A hidden one is sized by showBeside, and
    // a chart without a window round it is left alone.
    if (window() != this && window()->isVisible())
        window()->adjustSize();
}

void ChartView::setGroups(const std::optional<GroupCounts> &groups) {
    groups_ = groups;
    fitTexts();
    update();
}

void ChartView::setAnalysis(const std::optional<ItemAnalysis> &analysis) {
    analysis_ = analysis;
    fitTexts();
    update();
}

QString ChartView::title() const {
    const qint64 total = TotalOf(counts_);
    if (!analysis_)
        return QStringLiteral("答案分布（总计 %1）").arg(total);
    // The report's share: over the answers, or over a test's sheets, 未作答 said.
    const QString share =
        analysis_->total ? FormatShare(analysis_->correct, analysis_->total) : QStringLiteral("—");
    // Asks whether the figure is present: 0 unanswered is still said.
    if (analysis_->unanswered)
        return QStringLiteral("答案分布（总计 %1，正确答案 %2，正确率 %3，未作答 %4）")
            .arg(total)
            .arg(analysis_->key, share)
            .arg(*analysis_->unanswered);
    // key and share go in with one call, so nothing in the key can be taken for the place of the
    // share.
    return QStringLiteral("答案分布（总计 %1，正确答案 %2，正确率 %3）")
        .arg(total)
        .arg(analysis_->key, share);
}

void ChartView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const qint64 total = TotalOf(counts_);
    // At least 1, so that four zero counts do not divide by zero.
    const qint64 highest = std::max<qint64>(1, *std::max_element(counts_.begin(), counts_.end()));

    painter.setPen(palette().text().color());
    painter.drawText(QRect(0, line / 2, width(), line), Qt::AlignCenter, title());
    const QStringList reasons = analysis_ ? DescribeReasons(analysis_->reasons) : QStringList();
    // Room for the title above, for two lines of labels over the highest bar, the letters and
    // the reasons below. The labels stand clear of their bar and of the key's outline.
    const int top = line * 2;
    const int labelGap = std::max(4, line / 3);
    // Each reason raises the baseline by one line; the two lines kept besides hold the letters and
    // some air.
    const int baseline = height() - line * 2 - line * int(reasons.size());
    // With a line of 16 pixels, a height of 192 and no reasons: baseline 160, less 32 for the
    // title, 32 for the labels and a gap of 5, leaves 91. At least 1 for a widget squeezed very
    // low.
    const int chartHeight = std::max(1, baseline - top - line * 2 - labelGap);
    // A width of 400 gives slots of 100 and bars of 60, with 20 free on either side.
    const int slot = width() / 4;
    const int barWidth = slot * 3 / 5;
    const QColor colours[] = {QColor(0x3B, 0x6E, 0xA5), QColor(0xD9, 0x8C, 0x1F),
                              QColor(0x4E, 0x9A, 0x4E), QColor(0xB8, 0x43, 0x43)};
    if (groups_)
        painter.drawText(QRect(0, line * 3 / 2, width(), line), Qt::AlignCenter, groupsLegend());
    for (int n = 0; n < 4; ++n) {
        // The groups take the whole slot, letter included, so nothing of the count bars is drawn.
        if (groups_) {
            paintGroupBars(painter, n, n * slot, slot, baseline, chartHeight, colours[n]);
            continue;
        }
        const qint64 count = counts_[size_t(n)];
        // Measured against the highest count, not the total: 30 beside a highest of 60 is half as
        // high.
        const int barHeight = int(double(count) / double(highest) * chartHeight);
        const int left = n * slot + (slot - barWidth) / 2;
        const QRect bar(left, baseline - barHeight, barWidth, barHeight);
        painter.fillRect(bar, colours[n]);
        // A key may name several letters; each of them is marked.
        const bool isKey = analysis_ && analysis_->key.contains(QChar(u'A' + n));
        if (isKey) {
            painter.setPen(QPen(palette().text().color(), 2));
            // The outline stands 2 pixels outside the bar at the top and sides and ends on the
            // baseline.
            painter.drawRect(bar.adjusted(-2, -2, 2, 0));
            painter.setPen(palette().text().color());
        }
        const QString share = total ? FormatShare(count, total) : QStringLiteral("—");
        // Top of the two label lines: the count, then the share, then the gap above the bar.
        const int labels = bar.top() - labelGap - line * 2;
        painter.drawText(QRect(n * slot, labels, slot, line), Qt::AlignCenter,
                         QString::number(count));
        painter.drawText(QRect(n * slot, labels + line, slot, line), Qt::AlignCenter, share);
        painter.drawText(QRect(n * slot, baseline + line / 4, slot, line), Qt::AlignCenter,
                         QString(QChar(u'A' + n)) + (isKey ? QStringLiteral(" ✓") : QString()));
    }
    painter.drawLine(0, baseline, width(), baseline);
    // The first reason stands one line below the letters, the next ones under it.
    for (qsizetype i = 0; i < reasons.size(); ++i)
        painter.drawText(
            QRect(line / 2, baseline + line * int(i + 1) + line / 4, width() - line, line),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("⚠ ") + reasons[i]);
}

void ChartView::paintGroupBars(QPainter &painter, int n, int left, int slot, int baseline,
                               int height, const QColor &colour) {
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // Needs groups_ to be set, as paintEvent makes sure. Only the two group sizes are read from
    // the result; without an analysis A is passed as the key.
    const GroupFigures figures =
        AnalyzeGroups(*groups_, analysis_ ? analysis_->key : QStringLiteral("A"));
    const bool isKey = analysis_ && analysis_->key.contains(QChar(u'A' + n));
    // In a slot of 100 each bar is 30 wide; they start at 19 and 51, with 2 pixels between them.
    const int barWidth = slot * 3 / 10;
    const std::array<std::pair<qint64, qint64>, 2> shares{
        std::pair{groups_->upper[size_t(n)], figures.upperPeople},
        std::pair{groups_->lower[size_t(n)], figures.lowerPeople}};
    for (int group = 0; group < 2; ++group) {
        const auto [count, people] = shares[size_t(group)];
        // Each group is measured against its own size, so groups of different size compare: 12 of
        // 20 is 0.6. An empty group has no bar and shows "—".
        const double share = people ? double(count) / double(people) : 0;
        const int barLeft = left + slot / 2 - barWidth - 1 + group * (barWidth + 2);
        // The full height stands for 100 %, unlike the count bars, where it stands for the highest
        // count.
        const QRect bar(barLeft, baseline - int(share * height), barWidth, int(share * height));
        painter.fillRect(bar, group == 0 ? colour : colour.lighter(150));
        if (isKey) {
            painter.setPen(QPen(palette().text().color(), 2));
            painter.drawRect(bar.adjusted(-1, -1, 1, 0));
            painter.setPen(palette().text().color());
        }
        // The text box is twice as wide as the bar and centred on it, for a percentage wider than
        // a narrow bar.
        painter.drawText(QRect(barLeft - barWidth / 2, bar.top() - line - 2, barWidth * 2, line),
                         Qt::AlignCenter,
                         people ? QStringLiteral("%1%").arg(qRound(share * 100))
                                : QStringLiteral("—"));
    }
    painter.drawText(QRect(left, baseline + line / 4, slot, line), Qt::AlignCenter,
                     QString(QChar(u'A' + n)) + (isKey ? QStringLiteral(" ✓") : QString()));
}

ChartWindow::ChartWindow(QWidget *mainWindow, const QString &baseName)
    : ChartWindow(mainWindow, baseName, new ChartView) {}

ChartWindow::ChartWindow(QWidget *mainWindow, const QString &baseName, QWidget *chart)
    : QWidget(mainWindow, Qt::Window)
    , mainWindow_(mainWindow)
    , baseName_(baseName)
    , chart_(chart)
    , save_(new QPushButton(QStringLiteral("保存图片…"), this)) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Zelvora - 图表"));
    save_->setObjectName(QStringLiteral("SaveChart"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *close = new QShortcut(keys, this);
        // The keys close this window only while it is the active one; pressed in the main window
        // they do not reach it.
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    auto *layout = new QVBoxLayout(this);
    // The layout makes the window the chart's parent, so the chart is deleted with it. The stretch
    // of 1 gives the chart all spare height.
    layout->addWidget(chart_, 1);
    layout->addWidget(save_, 0, Qt::AlignRight);
    // Read at each click, so a function put in its place after construction is the one used.
    chooseImagePath = [this](const QString &suggested) {
        return ChooseSaveFile(this, QStringLiteral("保存图表"), suggested,
                              QStringLiteral("PNG 图片 (*.png)"));
    };
    connect(save_, &QPushButton::clicked, this, [this] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString path =
            chooseImagePath(folder + u'/' + baseName_ + QStringLiteral("-图表.png"));
        // An empty path means the choice was cancelled: nothing is saved and no message appears.
        // The message names the path with the extension that was really tried.
        if (!path.isEmpty() && !saveImage(path))
            ShowMessage(this, QMessageBox::Warning, QStringLiteral("Zelvora"),
                        QStringLiteral("无法保存图片：\n%1").arg(withImageExtension(path)));
    });
}

void ChartWindow::showBeside() {
    // Sizes the window only while it is hidden, so a size the operator chose is kept when it is
    // shown again.
    if (!isVisible())
        adjustSize();
    ShowBeside(this, mainWindow_);
}

QString ChartWindow::withImageExtension(const QString &path) {
    // "图" becomes "图.png" and "图.jpg" stays. Whatever follows the last dot counts as the
    // extension, so "1.2" stays too.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".png") : path;
}

bool ChartWindow::saveImage(const QString &path) const {
    // Grabs the chart alone, at its present size and without the button. The format is fixed as
    // PNG, whatever extension the path has.
    return chart_->grab().save(withImageExtension(path), "PNG");
}
