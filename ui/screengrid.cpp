/*
 * Converts between Qt's units and whole screen pixels, and sizes and places a window by them.
 * Positions are multiplied by the ratio and shifted by the offset, then rounded with kSlack so
 * that division error cannot move a pixel. FittingFactor tries AreaSizeAt at falling factors.
 */
#include "ui/screengrid.h"

namespace ui {

ScreenGrid::ScreenGrid(qreal deviceRatio, const QPointF& deviceOffset, int pixelScale)
    : ratio(deviceRatio), scale(pixelScale), offset(deviceOffset),
      origin(qCeil(deviceOffset.x() - kSlack), qCeil(deviceOffset.y() - kSlack)) {}

QPoint ScreenGrid::PictureAt(const QPointF& at) const {
    const QPointF device = at * ratio + offset;
    // Floored, not cut toward zero, so a point just before the origin gives -1 and not picture
    // pixel 0.
    return {qFloor((qFloor(device.x() + kSlack) - origin.x()) / qreal(scale)),
            qFloor((qFloor(device.y() + kSlack) - origin.y()) / qreal(scale))};
}

QRect ScreenGrid::AreaCovering(const QRect& pixels) const {
    // QRect's bottomRight is the last pixel inside, hence the step of one to reach the far edge.
    return QRectF(AreaAt(pixels.topLeft()), AreaAt(pixels.bottomRight() + QPoint(1, 1)))
        .toAlignedRect();
}

bool ScreenGrid::TakesPointerAt(const QPointF& at, const QSize& area, const QSize& picture) const {
    const QPointF device = at * ratio + offset;
    const QPointF end = QPointF(area.width(), area.height()) * ratio + offset;
    const QPoint pictureEnd = origin + QPoint(picture.width(), picture.height()) * scale;
    const auto inside = [this](int pixel, int first, qreal from, qreal past, int shownPast) {
        if (pixel < first)
            return false;
        if (pixel < shownPast)
            return pixel < past - kSlack;
        // At ratio 1.5, offset 0 and a picture ending at 10, this gives 10.5: pixel 10 is refused,
        // 11 taken.
        const qreal unitPast = (qFloor((shownPast - 1 - from) / ratio + kSlack) + 1) * ratio + from;
        return pixel >= unitPast - kSlack && pixel + 1 <= past + kSlack;
    };
    return inside(qFloor(device.x() + kSlack), origin.x(), offset.x(), end.x(), pictureEnd.x()) &&
           inside(qFloor(device.y() + kSlack), origin.y(), offset.y(), end.y(), pictureEnd.y());
}

QSize AreaSizeAt(qreal ratio, const QPointF& offset, int k, const QSize& picture) {
    auto units = [&](qreal from, int pixels) {
        const qreal extent = qCeil(from - kSlack) - from + pixels * k;
        int n = qFloor(extent / ratio + kSlack);
        // Ten pixels at ratio 1.5 and k 1 give 6 units, 9 screen pixels, hiding the tenth; so 7.
        if (n * ratio <= extent - k + kSlack)
            ++n;
        return n;
    };
    return {units(offset.x(), picture.width()), units(offset.y(), picture.height())};
}

int FittingFactor(int from, qreal ratio, const QPointF& offset, const QSize& picture,
                  const QSize& others, const QRect& room) {
    int k = std::max(from, 1);
    // Factor 1 is returned untested, even where it does not fit.
    while (k > 1 && !FitsIn(others + AreaSizeAt(ratio, offset, k, picture), room))
        --k;
    return k;
}

int SizeIncrementBase(int units, qreal ratio) {
    const int step = qRound(ratio);
    // At 1.5 the step is 2: 102 units make 153 pixels, odd, as base 2 makes 3.
    for (int base = 1; step > 1 && base <= 2 * step; ++base)
        if (qRound(base * ratio) % step == qRound(units * ratio) % step)
            return base;
    return 0;
}

QRect WindowCornersFor(const QPointF& inWindow, const QPointF& onScreen, qreal ratio) {
    const QPointF window = inWindow * ratio, screen = onScreen * ratio;
    const QPoint before(qRound(window.x()), qRound(window.y()));
    // Both corners are inclusive: at ratio 2, screen 100 and window 10 give 179 to 181.
    return QRect(
        QPoint(qCeil(screen.x() - ratio / 2 - kSlack), qCeil(screen.y() - ratio / 2 - kSlack)) -
            before,
        QPoint(qFloor(screen.x() + ratio / 2 + kSlack), qFloor(screen.y() + ratio / 2 + kSlack)) -
            before);
}

} // namespace ui
