#pragma once

#include <QIcon>
#include <QImage>

// The program's picture at size × size pixels: four blue bars on a pale cyan ground ruled
// with faint horizontal lines; the middle two rise above the centre line (the left one
// higher), the outer two hang below it (the left one lower).
QImage PaintAppIcon(int size);

// The program's icon at 16, 32 and 48 pixels.
QIcon AppIcon();
