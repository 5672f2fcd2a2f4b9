#pragma once
// The canvas of the picture, its pen, brush and current position: QPainter
// has pixel rules of its own, and the picture follows the classic device's
// exactly (gdi/), which any figure of gdi/ reaches through Draw.

#include "gdi/raster.h"

#include <QColor>
#include <QPoint>

#include <functional>

namespace ui {

enum TBrushStyle { bsSolid = 0, bsClear = 1 };

class Canvas {
public:
    explicit Canvas(gdi::Surface& surface) : surface_(surface) {}

    void SetPenColor(const QColor& color);
    TBrushStyle BrushStyle() const { return brushStyle_; }
    // The brush is white, solid or hollow; a hollow one paints nothing.
    void SetBrushStyle(TBrushStyle style) { brushStyle_ = style; }

    // Right and bottom edges excluded; corners as given, never put in order.
    void FillRect(int Left, int Top, int Right, int Bottom);
    // The figure in the box, outlined with the pen and filled with the brush.
    void Draw(gdi::Figure figure, int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y) { at_ = {X, Y}; }
    void LineTo(int X, int Y);

    // Called after every operation that changed pixels, with the few
    // rectangles that hold them, in picture pixels.
    std::function<void(const gdi::Changes&)> OnChanged;

private:
    void Changed(const gdi::Changes& changes);

    gdi::Surface& surface_;
    gdi::Pixel pen_ = gdi::kBlack;
    TBrushStyle brushStyle_ = bsSolid;
    QPoint at_; // the current position
};

} // namespace ui
