#include "gdi/raster.h"

#include <algorithm>

namespace gdi {

Rect fillRect(Surface& s, const Rect& r, Pixel color) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.width()),
                 std::min(r.bottom, s.height())};
    if (c.empty())
        return {};
    for (std::int32_t y = c.top; y < c.bottom; ++y)
        std::fill(s.row(y) + c.left, s.row(y) + c.right, color);
    return c;
}

} // namespace gdi
