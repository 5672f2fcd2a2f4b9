/*
 * Forwards drawing calls to the raster functions, supplying the stored pen, brush and position;
 * only moveTo and lineTo change that state.
 */
#include "gdi/device.h"

namespace gdi {

std::optional<Pixel> Device::interior() const {
    // An empty result makes rectangle and ellipse draw just their outline.
    if (brushStyle_ == BrushStyle::Clear)
        return std::nullopt;
    return brush_;
}

Rect Device::fillRect(const Rect& r) {
    if (brushStyle_ == BrushStyle::Clear)
        return {};
    return gdi::fillRect(surface_, r, brush_);
}

Changes Device::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return drawRectangle(surface_, x1, y1, x2, y2, pen_, interior());
}

Changes Device::ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    return drawEllipse(surface_, x1, y1, x2, y2, pen_, interior());
}

void Device::moveTo(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
}

Changes Device::lineTo(std::int32_t x, std::int32_t y) {
    Changes changed = drawLine(surface_, x_, y_, x, y, pen_);
    // Must follow drawLine, which starts from the old position. From (0, 0), lineTo(3, 0) sets
    // columns 0 to 2; the next line begins at 3.
    moveTo(x, y);
    return changed;
}

} // namespace gdi
