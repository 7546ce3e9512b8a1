#pragma once

#include <QFont>
#include <QRect>

// The one factor by which the window's layout (given in twips, 15 to a pixel) is enlarged
// so that its texts fit with font: the seven lines of a full report in the report label,
// one line in the visible part of the last-input label, the version line and four
// answers in the input box. 1 for a font small enough for the layout as it stands.
double LayoutScale(const QFont &font);

// The rectangle of a control given in twips, in pixels at scale. Its edges are rounded, not
// its size, so a control that ends where its container ends in twips ends there in pixels.
QRect ScaledRect(int left, int top, int width, int height, double scale);

// rect, ending one pixel before the right or bottom edge of a container of size where it
// would reach it. At a fractional device pixel ratio Qt rounds a control's position and size
// separately, and the pixel the two roundings can add would fall outside the container,
// cutting the control's border off.
QRect InsideContainer(const QRect &rect, const QSize &container);
