#pragma once
// Pixel art shown larger: QIcon smooths a small picture on a scaled desktop;
// here every pixel becomes a square block of the same colour.

#include <QImage>

class QIcon;

namespace ui {

// An icon of the picture with copies at two and three times its size, which
// Qt picks on desktops scaled by two or three instead of smoothing the picture.
QIcon SharpIcon(const QImage& picture);

} // namespace ui
