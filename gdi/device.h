#pragma once
// A drawing context on a surface: the pen, the brush and the current position
// persist between operations.

#include "gdi/raster.h"
#include "gdi/surface.h"

#include <cstdint>

namespace gdi {

enum class BrushStyle { Solid, Clear };

class Device {
public:
    explicit Device(Surface& surface) : surface_(surface) {}

    void setPenColor(Pixel p) { pen_ = p; }
    void setBrushColor(Pixel p) { brush_ = p; }
    BrushStyle brushStyle() const { return brushStyle_; }
    void setBrushStyle(BrushStyle s) { brushStyle_ = s; }

    // Each returns the pixels it may have changed.
    Rect fillRect(const Rect& r); // with the brush; a clear brush paints nothing
    Changes rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    Changes ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void moveTo(std::int32_t x, std::int32_t y);
    Changes lineTo(std::int32_t x, std::int32_t y);

private:
    std::optional<Pixel> interior() const;

    Surface& surface_;
    Pixel pen_ = kBlack;
    Pixel brush_ = kWhite;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};

} // namespace gdi
