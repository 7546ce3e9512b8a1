#include "app_icon.h"

#include <QPainter>

#include <array>

QImage PaintAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xDF, 0xF6, 0xF8));

    QPainter painter(&image);
    const double unit = size / 16.0;
    painter.setPen(QPen(QColor(0xB8, 0xDC, 0xE4), qMax(1.0, unit / 2)));
    for (int rule = 2; rule < 16; rule += 2)
        painter.drawLine(QPointF(0, rule * unit), QPointF(size, rule * unit));

    // Each bar's extent from the centre line, in sixteenths: negative rises, positive hangs.
    constexpr std::array<double, 4> extents = {6.5, -6.5, -4.0, 4.0};
    const double centre = 8 * unit;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1E, 0x5A, 0xC8));
    for (size_t bar = 0; bar < extents.size(); ++bar) {
        const double left = (1.0 + 3.75 * bar) * unit;
        const double top = qMin(centre, centre + extents[bar] * unit);
        painter.drawRect(QRectF(left, top, 2.75 * unit, qAbs(extents[bar]) * unit));
    }
    painter.setPen(QPen(QColor(0x0B, 0x2E, 0x6E), qMax(1.0, unit / 2)));
    painter.drawLine(QPointF(0, centre), QPointF(size, centre));
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(PaintAppIcon(size)));
    return icon;
}
