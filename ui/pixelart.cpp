#include "ui/pixelart.h"

#include <QIcon>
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

} // namespace ui
