#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

// The program's picture: four blue bars on a pale cyan ground ruled with faint horizontal
// lines; the middle two rise above the centre line (the left one higher), the outer two
// hang below it (the left one lower).

// The picture at size × size pixels.
QImage PaintAppIcon(int size);

// The picture as an SVG document, for the scalable icon of desktop themes.
QByteArray AppIconSvg();

// The picture as a Windows icon file: 48, 32 and 16 pixels, each in 256 colours and in
// 24-bit colour.
QByteArray AppIconIco();

// The program's icon at 16, 32 and 48 pixels.
QIcon AppIcon();
