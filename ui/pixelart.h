#pragma once
// Pixel art shown larger: QIcon smooths a small picture on a scaled desktop;
// here every pixel becomes a square block of the same colour.

#include <QImage>
#include <QRect>

class QIcon;

namespace ui {

// The part of the image with each pixel repeated `factor` times across and
// down (a 32-bit image comes out in its own format, any other as ARGB).
QImage Magnified(const QImage& image, const QRect& part, int factor);

// An icon of the picture with copies at two and three times its size, which
// Qt picks on desktops scaled by two or three instead of smoothing the picture.
QIcon SharpIcon(const QImage& picture);

} // namespace ui
