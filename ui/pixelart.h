#pragma once
// Pixel art shown larger: QIcon and QPainter smooth a small picture on a
// scaled desktop; here every pixel becomes a square block of the same colour.

#include "gdi/surface.h"

#include <QImage>

class QIcon;
class QPainter;

namespace ui {

// An icon of the picture with copies at two and three times its size, which
// Qt picks on desktops scaled by two or three instead of smoothing the picture.
QIcon SharpIcon(const QImage& picture);

// Paints the surface's pixels of `pixels`, each as a k x k square from the
// painter's origin.
void PaintPixels(QPainter& painter, const gdi::Surface& s, const QRect& pixels, int k);

} // namespace ui
