#include "ui/pixelart.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace ui {

QImage Magnified(const QImage& image, const QRect& part, int factor) {
    const QRect from = part & image.rect();
    if (from.isEmpty() || factor < 1)
        return {};
    const bool wide = image.format() == QImage::Format_RGB32 ||
                      image.format() == QImage::Format_ARGB32 ||
                      image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage source = wide ? image : image.convertToFormat(QImage::Format_ARGB32);
    QImage out(from.width() * factor, from.height() * factor, source.format());
    if (out.isNull())
        return out;
    const size_t rowBytes = static_cast<size_t>(out.width()) * 4;
    for (int y = 0; y < from.height(); ++y) {
        const auto* in =
            reinterpret_cast<const quint32*>(source.constScanLine(from.top() + y)) + from.left();
        auto* first = reinterpret_cast<quint32*>(out.scanLine(y * factor));
        for (int x = 0; x < from.width(); ++x)
            std::fill_n(first + x * factor, factor, in[x]);
        for (int copy = 1; copy < factor; ++copy)
            std::memcpy(out.scanLine(y * factor + copy), first, rowBytes);
    }
    return out;
}

QIcon SharpIcon(const QImage& picture) {
    QIcon icon(QPixmap::fromImage(picture));
    for (int factor : {2, 3})
        icon.addPixmap(QPixmap::fromImage(Magnified(picture, picture.rect(), factor)));
    return icon;
}

} // namespace ui
