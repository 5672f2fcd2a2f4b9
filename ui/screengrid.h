#pragma once
// The screen grid of the picture: which screen pixels each picture pixel
// takes. Qt's units are not whole screen pixels at a fractional scale
// (1.25, 1.5), and a picture drawn in them would be smoothed or uneven; here
// every picture pixel is a square of a whole number of screen pixels.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace ui {

// Slack for the error of dividing by a scale.
constexpr qreal kSlack = 1e-6;

// The whole number of screen pixels not above a scale, at least 1.
int WholeFactorBelow(qreal ratio);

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
    QPointF AreaAt(const QPoint& pixel) const;
    // The area's rectangle that covers the picture pixels of `pixels`.
    QRect AreaCovering(const QRect& pixels) const;
    // Whether the screen pixel under `at` takes the area's presses, for an
    // area of `area` units showing a picture of `picture` pixels.
    bool TakesPointerAt(const QPointF& at, const QSize& area, const QSize& picture) const;
    // The width of each of the keyboard marker's two rings: a picture pixel,
    // and never thinner than the desktop's scale, rounded.
    int MarkerWidth() const;

    qreal ratio;
    int scale;
    QPointF offset;
    QPoint origin;
};

// The area's size in units that shows a picture of `picture` pixels at `k`
// screen pixels each, for an area `offset` screen pixels into its window.
QSize AreaSizeAt(qreal ratio, const QPointF& offset, int k, const QSize& picture);

// Whether a size fits a room.
bool FitsIn(const QSize& outer, const QRect& room);

// The largest whole factor from `from` down to 1 at which the window fits
// `room`: its area then AreaSizeAt's, the rest of it, frame included,
// `others` units; 1 where none does.
int FittingFactor(int from, qreal ratio, const QPointF& offset, const QSize& picture,
                  const QSize& others, const QRect& room);

// The base size to give a window of `units` at the scale, so that the size
// steps Qt asks the desktop to keep fall on it (0: no steps).
int SizeIncrementBase(int units, qreal ratio);

// The screen pixels where the window's top-left corner may lie, given one
// pointer event's place in the window and on the screen, in units.
QRect WindowCornersFor(const QPointF& inWindow, const QPointF& onScreen, qreal ratio);

} // namespace ui
