/*
 * Draws one small bar picture from shared constants and delivers it as a QImage, an SVG text, a
 * Windows icon file and a QIcon. PaintAppIcon is the raster source: AppIcon wraps its images in
 * pixmaps, and AppIconIco passes them through iconBitmap, which writes the bytes by hand.
 * AppIconSvg repeats the drawing as text from the same colours, rules and barRect. A change to the
 * drawing steps in PaintAppIcon therefore has to be made in AppIconSvg too.
 */
#include "app_icon.h"

#include <QPainter>

#include <array>

namespace {

// The drawing on a 16 × 16 grid, so every size and format draws the same picture.
const QColor ground(0xDF, 0xF6, 0xF8);
const QColor rule(0xB8, 0xDC, 0xE4);
const QColor bar(0x1E, 0x5A, 0xC8);
const QColor centreLine(0x0B, 0x2E, 0x6E);
constexpr double grid = 16.0;
constexpr double centre = 8.0;
constexpr std::array<double, 7> rules = {2, 4, 6, 8, 10, 12, 14};
// Each bar's extent from the centre line: negative rises, positive hangs.
constexpr std::array<double, 4> extents = {6.5, -6.5, -4.0, 4.0};

// Bars are 2.75 wide with gaps of 1, so they start at 1, 4.75, 8.5 and 12.25 and the last ends at
// 15. An extent of -6.5 gives a top of 1.5 and a height of 6.5; +6.5 starts at 8 and goes down.
QRectF barRect(size_t index) {
    const double top = qMin(centre, centre + extents[index]);
    return QRectF(1.0 + 3.75 * double(index), top, 2.75, qAbs(extents[index]));
}

// Low byte first, whatever the byte order of the machine: 0x0102 is written as 02 01.
void appendLittleEndian16(QByteArray &bytes, quint16 value) {
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void appendLittleEndian32(QByteArray &bytes, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// The picture with a palette of exactly its own colours (it has only a few).
QImage toExactPalette(const QImage &picture) {
    // Colours are collected in order of first appearance and capped at 256, the most an 8-bit
    // index can address. Converting to RGB32 first makes equal colours compare equal.
    QList<QRgb> colours;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (!colours.contains(rgb.pixel(x, y)) && colours.size() < 256)
                colours << rgb.pixel(x, y);
        }
    }
    return rgb.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither);
}

// One image of an icon file: a bottom-up device-independent bitmap of twice the height
// (colour rows, then an all-opaque 1-bit mask).
QByteArray iconBitmap(const QImage &picture, int bitsPerPixel) {
    // Expects a square picture and 8 or 24 bits: the width serves as the height too.
    const QImage image = bitsPerPixel == 8 ? toExactPalette(picture)
                                           : picture.convertToFormat(QImage::Format_RGB888);
    const int size = image.width();
    QByteArray bytes;
    // The header's own length: this field, two more of 4 bytes, two of 2 bytes and the six zero
    // fields below add up to 40.
    appendLittleEndian32(bytes, 40);
    appendLittleEndian32(bytes, quint32(size));
    appendLittleEndian32(bytes, quint32(2 * size));
    appendLittleEndian16(bytes, 1);
    appendLittleEndian16(bytes, quint16(bitsPerPixel));
    // Among these zeros are the compression (none) and the number of colours used, where zero
    // means the full 256 entries at 8 bits. That is why the table below is padded to 256.
    for (int field = 0; field < 6; ++field)
        appendLittleEndian32(bytes, 0);
    if (bitsPerPixel == 8) {
        const QList<QRgb> colours = image.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb colour = i < colours.size() ? colours[i] : 0;
            bytes.append(char(qBlue(colour))).append(char(qGreen(colour)));
            bytes.append(char(qRed(colour))).append(char(0));
        }
    }
    // Bitmap rows are padded to a multiple of 4 bytes: 18 pixels at 24 bits take 54 bytes and
    // become 56.
    const int rowBytes = (size * bitsPerPixel / 8 + 3) / 4 * 4;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < size; ++x) {
            if (bitsPerPixel == 8) {
                row.append(char(image.pixelIndex(x, y)));
            } else {
                const QRgb colour = image.pixel(x, y);
                row.append(char(qBlue(colour))).append(char(qGreen(colour)));
                row.append(char(qRed(colour)));
            }
        }
        bytes += row.leftJustified(rowBytes, '\0');
    }
    // One bit per pixel, padded likewise: 48 pixels take 6 bytes and become 8. The division needs
    // a size that is a multiple of 8.
    const int maskRowBytes = (size / 8 + 3) / 4 * 4;
    bytes += QByteArray(maskRowBytes * size, '\0');
    return bytes;
}

} // namespace

// Paints in grid units, scaled to the pixel size, with the centre line last so that it lies over
// the bars. Antialiasing stays off, which keeps the number of colours small for toExactPalette.
QImage PaintAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.scale(size / grid, size / grid);
    // Half a grid unit, but at least one device pixel, converted back to grid units: at 48 pixels
    // 1.5 pixels become 0.5, at 16 pixels the minimum of 1 pixel becomes 1.
    const double line = qMax(1.0, size / grid / 2) * grid / size;
    painter.setPen(QPen(rule, line));
    for (const double y : rules)
        painter.drawLine(QPointF(0, y), QPointF(grid, y));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    for (size_t index = 0; index < extents.size(); ++index)
        painter.drawRect(barRect(index));
    painter.setPen(QPen(centreLine, line));
    painter.drawLine(QPointF(0, centre), QPointF(grid, centre));
    return image;
}

QByteArray AppIconSvg() {
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" "
                     "width=\"256\" height=\"256\">\n";
    svg += "  <rect width=\"16\" height=\"16\" fill=\"" + ground.name().toLatin1() + "\"/>\n";
    for (const double y : rules)
        svg += "  <line x1=\"0\" y1=\"" + QByteArray::number(y) + "\" x2=\"16\" y2=\"" +
               QByteArray::number(y) + "\" stroke=\"" + rule.name().toLatin1() +
               "\" stroke-width=\"0.5\"/>\n";
    for (size_t index = 0; index < extents.size(); ++index) {
        const QRectF rect = barRect(index);
        svg += "  <rect x=\"" + QByteArray::number(rect.x()) + "\" y=\"" +
               QByteArray::number(rect.y()) + "\" width=\"" + QByteArray::number(rect.width()) +
               "\" height=\"" + QByteArray::number(rect.height()) + "\" fill=\"" +
               bar.name().toLatin1() + "\" stroke=\"none\"/>\n";
    }
    // The centre line's position and the 16-unit size are written out in this text, so a change to
    // centre or grid has to be repeated here.
    svg += "  <line x1=\"0\" y1=\"8\" x2=\"16\" y2=\"8\" stroke=\"" + centreLine.name().toLatin1() +
           "\" stroke-width=\"0.5\"/>\n</svg>\n";
    return svg;
}

QByteArray AppIconIco() {
    struct Image {
        int size;
        int bits;
        QByteArray bitmap;
    };
    QList<Image> images;
    for (const int size : {48, 32, 16}) {
        for (const int bits : {8, 24})
            images.append({size, bits, iconBitmap(PaintAppIcon(size), bits)});
    }
    QByteArray directory;
    appendLittleEndian16(directory, 0);
    appendLittleEndian16(directory, 1);
    appendLittleEndian16(directory, quint16(images.size()));
    QByteArray bitmaps;
    // Offsets count from the start of the file: 6 bytes of header plus 16 per entry, which is 102
    // for six images.
    const quint32 firstOffset = quint32(6 + 16 * images.size());
    for (const Image &image : images) {
        directory.append(char(image.size)).append(char(image.size));
        // Colour count (0 for 256 or more) and a reserved byte.
        directory.append(char(0)).append(char(0));
        appendLittleEndian16(directory, 1);
        appendLittleEndian16(directory, quint16(image.bits));
        appendLittleEndian32(directory, quint32(image.bitmap.size()));
        // Must be taken before this bitmap is appended, while bitmaps.size() is still the length
        // of those ahead of it. The first image, 48 pixels at 8 bits, has 3752 bytes, so the
        // second starts at 102 + 3752 = 3854.
        appendLittleEndian32(directory, firstOffset + quint32(bitmaps.size()));
        bitmaps += image.bitmap;
    }
    return directory + bitmaps;
}

// QPixmap needs a running QGuiApplication, so this cannot be called before one exists.
QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(PaintAppIcon(size)));
    return icon;
}
