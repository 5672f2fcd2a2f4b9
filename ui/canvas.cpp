#include "ui/canvas.h"

namespace ui {

Canvas::Canvas(gdi::Surface& surface) : device_(surface) {}

void Canvas::SetPenColor(const QColor& color) {
    device_.setPenColor(color.rgb()); // opaque: rgb() sets the top byte to 0xFF
}

TBrushStyle Canvas::BrushStyle() const {
    return device_.brushStyle() == gdi::BrushStyle::Clear ? bsClear : bsSolid;
}

void Canvas::SetBrushStyle(TBrushStyle style) {
    if (style == bsClear)
        device_.setBrushColor(gdi::kWhite);
    device_.setBrushStyle(style == bsClear ? gdi::BrushStyle::Clear : gdi::BrushStyle::Solid);
}

void Canvas::Changed(const gdi::Changes& changes) {
    if (!changes.empty() && OnChanged)
        OnChanged(changes);
}

void Canvas::FillRect(int Left, int Top, int Right, int Bottom) {
    Changed(device_.fillRect({Left, Top, Right, Bottom}));
}

void Canvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Changed(device_.rectangle(X1, Y1, X2, Y2));
}

void Canvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Changed(device_.ellipse(X1, Y1, X2, Y2));
}

void Canvas::MoveTo(int X, int Y) {
    device_.moveTo(X, Y);
}

void Canvas::LineTo(int X, int Y) {
    Changed(device_.lineTo(X, Y));
}

} // namespace ui
