#pragma once

#include <QWidget>

#include <array>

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<qint64, 4> counts_{};
};

// A small window of its own beside the main one: the chart and a button that saves it as a
// PNG image.
class ChartWindow : public QWidget {
    Q_OBJECT

public:
    explicit ChartWindow(QWidget *mainWindow);

    ChartView *view() const { return view_; }
    // Shows the window beside the main one.
    void showBeside();
    // Saves the chart as a PNG image at path; false when it cannot be written.
    [[nodiscard]] bool saveImage(const QString &path) const;

    // For tests: how the image's path is chosen (a save dialog otherwise).
    std::function<QString(const QString &suggested)> chooseImagePath;

private:
    QWidget *mainWindow_;
    ChartView *view_;
    QPushButton *save_;
};
