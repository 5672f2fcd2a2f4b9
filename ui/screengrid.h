#pragma once
// The screen grid of the picture: which screen pixels each picture pixel
// takes. Qt's units are not whole screen pixels at a fractional scale
// (1.25, 1.5), and a picture drawn in them would be smoothed or uneven; here
// every picture pixel is a square of a whole number of screen pixels.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QtMath>

#include <algorithm>

namespace ui {

// Slack for the error of dividing by a scale.
constexpr qreal kSlack = 1e-6;

// The whole number of screen pixels not above a scale, at least 1.
inline int WholeFactorBelow(qreal ratio) {
    return std::max(qFloor(ratio + kSlack), 1);
}

// How the picture lies on the screen: every picture pixel a square of
// `scale` screen pixels, the first one starting at `origin`, the first whole
// screen pixel of the area. Both are in the screen pixels of the paint
// device (the window), whose origin is `offset` screen pixels from the
// area's; `ratio` is the desktop's scale, screen pixels per unit.
struct ScreenGrid {
    ScreenGrid(qreal deviceRatio, const QPointF& deviceOffset, int pixelScale);

    // The picture pixel under an exact point of the area: the screen pixel
    // under it, then the picture pixel that screen pixel belongs to.
    QPoint PictureAt(const QPointF& at) const;
    // Where a picture pixel's top-left corner lies in the area.
    QPointF AreaAt(const QPoint& pixel) const {
        return (QPointF(origin + pixel * scale) - offset) / ratio;
    }
    // The area's rectangle that covers the picture pixels of `pixels`.
    QRect AreaCovering(const QRect& pixels) const;
    // Whether the screen pixel under `at` takes the area's presses, for an
    // area of `area` units showing a picture of `picture` pixels: the
    // picture's screen pixels from the area's first whole one on (the last
    // ones may be cut short), and beyond the picture the area's whole screen
    // pixels past the unit that holds the picture's last one. Qt gives a
    // press to the widget under the point rounded to whole units, which at a
    // fractional scale may be a neighbour for the picture's last screen
    // pixel; and where the picture ends inside a unit, the rest of that unit
    // is a sliver beside it, not a place to stamp at.
    bool TakesPointerAt(const QPointF& at, const QSize& area, const QSize& picture) const;
    // The width of each of the keyboard marker's two rings: a picture pixel,
    // and never thinner than the desktop's scale, rounded.
    int MarkerWidth() const { return std::max(scale, qRound(ratio)); }

    qreal ratio;
    int scale;
    QPointF offset;
    QPoint origin;
};

// The area's size in units that shows a picture of `picture` pixels at `k`
// screen pixels each, for an area `offset` screen pixels into its window,
// and nothing beside it: where the screen pixels and the units do not meet,
// the last picture pixel shows cut short rather than a band of window beside
// it; a unit more where the cut would hide it whole.
QSize AreaSizeAt(qreal ratio, const QPointF& offset, int k, const QSize& picture);

inline bool FitsIn(const QSize& outer, const QRect& room) {
    return outer.width() <= room.width() && outer.height() <= room.height();
}

// The largest whole factor from `from` down to 1 at which the window fits
// `room`: its area then AreaSizeAt's, the rest of it, frame included,
// `others` units; 1 where none does.
int FittingFactor(int from, qreal ratio, const QPointF& offset, const QSize& picture,
                  const QSize& others, const QRect& room);

// At a scale of 1.5 and more Qt asks the desktop to size a window in steps
// of its unit's screen pixels, rounded, counted from the window's base size:
// a desktop that keeps to them would take a screen pixel off a size between
// two steps, and a picture row or column with it. The base to give a window
// of `units`, a few units on the same step (0: no steps).
int SizeIncrementBase(int units, qreal ratio);

// The screen pixels where the window's top-left corner may lie, given one
// pointer event's place in the window and on the screen, in units: the
// screen pixel under the pointer lies within half a unit of the rounded
// point on the screen, and the corner is that less the screen pixels before
// the pointer in the window.
QRect WindowCornersFor(const QPointF& inWindow, const QPointF& onScreen, qreal ratio);

} // namespace ui
