#pragma once

#include <QWidget>

#include "analysis/group_analysis.h"
#include "analysis/item_analysis.h"

#include <array>
#include <optional>

class QPushButton;

// The bars of the four counts, drawn with QPainter from the numbers it is given: each bar
// carries its count and share, under it its letter. It keeps no counts of its own beyond
// the last ones shown.
class ChartView : public QWidget {
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);

    void setCounts(const std::array<qint64, 4> &counts);
    const std::array<qint64, 4> &counts() const { return counts_; }
    // With an answer key: the key's bars are marked (✓ beside the letter, an outline), the
    // title names the key and the share of correct answers, the reasons stand under the bars.
    void setAnalysis(const std::optional<ItemAnalysis> &analysis);
    // With groups: each letter's shares of the upper and the lower group, side by side, in
    // place of its count.
    void setGroups(const std::optional<GroupCounts> &groups);
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<qint64, 4> counts_{};
    std::optional<ItemAnalysis> analysis_;
    std::optional<GroupCounts> groups_;

    void fitTexts();
    // The two bars of letter n's group shares in its slot, from left, over baseline.
    void paintGroupBars(QPainter &painter, int n, int left, int slot, int baseline, int height,
                        const QColor &colour);
};

// A small window of its own beside the main one: the chart and a button that saves it as a
// PNG image. It opens without taking the focus, so the answer box keeps the typing; once the
// operator clicks into it, Esc and Ctrl+W close it.
class ChartWindow : public QWidget {
    Q_OBJECT

public:
    // baseName: the tally's, for the picture's default name "<base name>-图表.png".
    ChartWindow(QWidget *mainWindow, const QString &baseName);
    // The same window about another chart, which it takes over.
    ChartWindow(QWidget *mainWindow, const QString &baseName, QWidget *chart);

    // The item's chart, when the window shows one.
    ChartView *view() const { return qobject_cast<ChartView *>(chart_); }
    QWidget *chart() const { return chart_; }
    // Shows the window beside the main one.
    void showBeside();
    // Saves the chart as a PNG image at path (".png" added when the name has no extension);
    // false when it cannot be written.
    [[nodiscard]] bool saveImage(const QString &path) const;
    // path with ".png" added when its name has no extension.
    static QString withImageExtension(const QString &path);

    // For tests: how the image's path is chosen (a save dialog otherwise).
    std::function<QString(const QString &suggested)> chooseImagePath;

private:
    QWidget *mainWindow_;
    QString baseName_;
    QWidget *chart_;
    QPushButton *save_;
};
