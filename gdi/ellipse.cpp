#include "gdi/raster.h"

namespace gdi {

// Placeholder until the exact ellipse rasteriser lands.
Rect drawEllipse(Surface&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, Pixel,
                 std::optional<Pixel>) {
    return {};
}

} // namespace gdi
