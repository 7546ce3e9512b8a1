#pragma once

#include <QString>

// Puts the Fusion style's group-box frame picture into the pixmap cache under the name
// QPixmap::load gives it, decoded by Qt's built-in PNG reader. Without it, drawing the first
// group box loads every image-format plugin (and libjpeg) only to ask each whether it reads
// PNG, a large part of that first paint. Does nothing for another style, or when the picture
// cannot be read; the style then loads it itself as usual. After the QApplication exists,
// before the first group box is drawn.
void PreloadGroupBoxFrame();

// The pixmap cache's name of the picture at path, as QPixmap::load makes it: the path, its
// modification time and size, and the pixmap type, each number as its bytes' hex digits, low
// nibble first.
QString PixmapCacheName(const QString &path);
