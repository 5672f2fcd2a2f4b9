#include "ui/screengrid.h"

#include <QtMath>

#include <algorithm>

namespace ui {

int WholeFactorBelow(qreal ratio) {
    return std::max(qFloor(ratio + kSlack), 1);
}

ScreenGrid::ScreenGrid(qreal deviceRatio, const QPointF& deviceOffset, int pixelScale)
    : ratio(deviceRatio), scale(pixelScale), offset(deviceOffset),
      origin(qCeil(deviceOffset.x() - kSlack), qCeil(deviceOffset.y() - kSlack)) {}

QPoint ScreenGrid::PictureAt(const QPointF& at) const {
    const QPointF device = at * ratio + offset;
    return {qFloor((qFloor(device.x() + kSlack) - origin.x()) / qreal(scale)),
            qFloor((qFloor(device.y() + kSlack) - origin.y()) / qreal(scale))};
}

QPointF ScreenGrid::AreaAt(const QPoint& pixel) const {
    return (QPointF(origin + pixel * scale) - offset) / ratio;
}

QRect ScreenGrid::AreaCovering(const QRect& pixels) const {
    return QRectF(AreaAt(pixels.topLeft()), AreaAt(pixels.bottomRight() + QPoint(1, 1)))
        .toAlignedRect();
}

int ScreenGrid::MarkerWidth() const {
    return std::max(scale, qRound(ratio));
}

// The picture's screen pixels from the area's first whole one on (the last
// ones may be cut short), and beyond the picture the area's whole screen
// pixels past the unit that holds the picture's last one. Qt gives a press to
// the widget under the point rounded to whole units, which at a fractional
// scale may be a neighbour for the picture's last screen pixel; and where the
// picture ends inside a unit, the rest of that unit is a sliver beside it,
// not a place to stamp at.
bool ScreenGrid::TakesPointerAt(const QPointF& at, const QSize& area, const QSize& picture) const {
    const QPointF device = at * ratio + offset;
    const QPointF end = QPointF(area.width(), area.height()) * ratio + offset;
    const QPoint pictureEnd = origin + QPoint(picture.width(), picture.height()) * scale;
    const auto inside = [this](int pixel, int first, qreal from, qreal past, int shownPast) {
        if (pixel < first)
            return false;
        if (pixel < shownPast)
            return pixel < past - kSlack;
        const qreal unitPast = (qFloor((shownPast - 1 - from) / ratio + kSlack) + 1) * ratio + from;
        return pixel >= unitPast - kSlack && pixel + 1 <= past + kSlack;
    };
    return inside(qFloor(device.x() + kSlack), origin.x(), offset.x(), end.x(), pictureEnd.x()) &&
           inside(qFloor(device.y() + kSlack), origin.y(), offset.y(), end.y(), pictureEnd.y());
}

// Nothing beside the picture: where the screen pixels and the area's units
// do not meet, the last picture pixel shows cut short rather than a band of
// window beside it; a unit more where the cut would hide it whole.
QSize AreaSizeAt(qreal ratio, const QPointF& offset, int k, const QSize& picture) {
    auto units = [&](qreal from, int pixels) {
        const qreal extent = qCeil(from - kSlack) - from + pixels * k;
        int n = qFloor(extent / ratio + kSlack);
        if (n * ratio <= extent - k + kSlack)
            ++n;
        return n;
    };
    return {units(offset.x(), picture.width()), units(offset.y(), picture.height())};
}

bool FitsIn(const QSize& outer, const QRect& room) {
    return outer.width() <= room.width() && outer.height() <= room.height();
}

int FittingFactor(int from, qreal ratio, const QPointF& offset, const QSize& picture,
                  const QSize& others, const QRect& room) {
    int k = std::max(from, 1);
    while (k > 1 && !FitsIn(others + AreaSizeAt(ratio, offset, k, picture), room))
        --k;
    return k;
}

// At a scale of 1.5 and more Qt asks the desktop to size a window in steps of
// its unit's screen pixels, rounded, counted from the window's base size: a
// desktop that keeps to them would take a screen pixel off a size between two
// steps, and a picture row or column with it. The base, a few units, on the
// same step as `units` at the scale.
int SizeIncrementBase(int units, qreal ratio) {
    const int step = qRound(ratio);
    for (int base = 1; step > 1 && base <= 2 * step; ++base)
        if (qRound(base * ratio) % step == qRound(units * ratio) % step)
            return base;
    return 0;
}

// The screen pixel under the pointer lies within half a unit of the rounded
// point on the screen; the window's corner is that less the screen pixels
// before the pointer in the window.
QRect WindowCornersFor(const QPointF& inWindow, const QPointF& onScreen, qreal ratio) {
    const QPointF window = inWindow * ratio, screen = onScreen * ratio;
    const QPoint before(qRound(window.x()), qRound(window.y()));
    return QRect(
        QPoint(qCeil(screen.x() - ratio / 2 - kSlack), qCeil(screen.y() - ratio / 2 - kSlack)) -
            before,
        QPoint(qFloor(screen.x() + ratio / 2 + kSlack), qFloor(screen.y() + ratio / 2 + kSlack)) -
            before);
}

} // namespace ui
