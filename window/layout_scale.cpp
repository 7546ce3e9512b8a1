#include "layout_scale.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr double twipsPerPixel = 15.0;

int scaled(int twips, double scale) {
    return qRound(twips / twipsPerPixel * scale);
}

} // namespace

double LayoutScale(const QFont &font) {
    const QFontMetrics metrics(font);
    const auto textSize = [&metrics](const QString &text) {
        return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text)
            .size();
    };
    const QSize report =
        textSize(QStringLiteral("统计结果：\nA=0000, 100.00%\nB=0\nC=0\nD=0\n总计：0\n平均：0.00"));
    const QSize lastInput = textSize(QStringLiteral("最后输入：ABCDABCDb"));
    const QSize version = textSize(QStringLiteral("软件作者：Korvel，版本号：10.10.100"));
    // The input box draws a frame and a margin around its text.
    const int answers = metrics.horizontalAdvance(QStringLiteral("DDDD")) + 8;

    // Available pixels at scale 1: the report label, the visible part of the last-input
    // label, the version label and the input box.
    return std::max({1.0, report.height() / 89.0, report.width() / 121.0, lastInput.height() / 13.0,
                     version.width() / 217.0, answers / 33.0});
}

QRect InsideContainer(const QRect &rect, const QSize &container) {
    QRect inside = rect;
    inside.setRight(std::min(rect.right(), container.width() - 2));
    inside.setBottom(std::min(rect.bottom(), container.height() - 2));
    return inside;
}

QRect ScaledRect(int left, int top, int width, int height, double scale) {
    return QRect(QPoint(scaled(left, scale), scaled(top, scale)),
                 QPoint(scaled(left + width, scale) - 1, scaled(top + height, scale) - 1));
}
