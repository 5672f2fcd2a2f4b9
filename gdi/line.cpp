#include "gdi/raster.h"

namespace gdi {

// Placeholder until the exact line rasteriser lands.
Rect drawLine(Surface&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, Pixel) {
    return {};
}

Rect drawRectangle(Surface&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, Pixel,
                   std::optional<Pixel>) {
    return {};
}

} // namespace gdi
