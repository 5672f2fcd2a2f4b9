/*
 * Draws on the shared surface through gdi/ with the stored pen, brush and position, then passes
 * the changed rectangles to OnChanged.
 */
#include "ui/canvas.h"

namespace ui {

void Canvas::SetPenColor(const QColor& color) {
    pen_ = color.rgb(); // opaque: rgb() sets the top byte to 0xFF
}

void Canvas::Changed(const gdi::Changes& changes) {
    // An unset OnChanged would throw if called.
    if (!changes.empty() && OnChanged)
        OnChanged(changes);
}

void Canvas::FillRect(int Left, int Top, int Right, int Bottom) {
    if (brushStyle_ == bsSolid)
        Changed(gdi::fillRect(surface_, {Left, Top, Right, Bottom}, gdi::kWhite));
}

void Canvas::Draw(gdi::Figure figure, int X1, int Y1, int X2, int Y2) {
    const std::optional<gdi::Pixel> interior =
        brushStyle_ == bsSolid ? std::optional(gdi::kWhite) : std::nullopt;
    Changed(figure(surface_, X1, Y1, X2, Y2, pen_, interior));
}

void Canvas::LineTo(int X, int Y) {
    const gdi::Changes changed = gdi::drawLine(surface_, at_.x(), at_.y(), X, Y, pen_);
    // Moved before reporting, so a handler that draws again starts from the line's end.
    MoveTo(X, Y);
    Changed(changed);
}

} // namespace ui
