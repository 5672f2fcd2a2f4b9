#include "ui/pixelart.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace ui {

QIcon SharpIcon(const QImage& picture) {
    QIcon icon(QPixmap::fromImage(picture));
    // Scaled by a whole factor without smoothing, each pixel is repeated.
    for (int factor : {2, 3})
        icon.addPixmap(QPixmap::fromImage(picture.scaled(
            picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

// Rows the surface never stored are white and are filled as such, their
// storage unread; each run of stored rows is enlarged by a whole factor
// without smoothing, straight from the surface.
void PaintPixels(QPainter& painter, const gdi::Surface& s, const QRect& pixels, int k) {
    for (int top = pixels.top(); top <= pixels.bottom();) {
        const bool stored = s.stored(top);
        int bottom = top + 1; // excluded
        while (bottom <= pixels.bottom() && s.stored(bottom) == stored)
            ++bottom;
        const QRect run(pixels.left(), top, pixels.width(), bottom - top);
        const QRect target(run.topLeft() * k, run.size() * k);
        if (stored) {
            const QImage rows(reinterpret_cast<const uchar*>(s.row(top)), s.width(), bottom - top,
                              s.stride(), QImage::Format_RGB32);
            painter.drawImage(target, rows, run.translated(0, -top));
        } else {
            painter.fillRect(target, QColor::fromRgb(gdi::kWhite));
        }
        top = bottom;
    }
}

} // namespace ui
