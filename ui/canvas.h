#pragma once
// The canvas of the picture: Qt's QPainter antialiases and has its own
// pixel rules, the picture follows the classic device's exactly (gdi/).

#include "gdi/device.h"

#include <QColor>

#include <functional>

namespace ui {

enum TBrushStyle { bsSolid = 0, bsClear = 1 };

class Canvas {
public:
    explicit Canvas(gdi::Surface& surface);

    void SetPenColor(const QColor& color);
    TBrushStyle BrushStyle() const;
    // A hollow brush is white, as the solid one starts.
    void SetBrushStyle(TBrushStyle style);

    // Right and bottom edges excluded; corners as given, never put in order.
    void FillRect(int Left, int Top, int Right, int Bottom);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);

    // Called after every operation that changed pixels, with the few
    // rectangles that hold them, in picture pixels.
    std::function<void(const gdi::Changes&)> OnChanged;

private:
    void Changed(const gdi::Changes& changes);

    gdi::Device device_;
};

} // namespace ui
