#include "gdi/raster.h"

#include <algorithm>

namespace gdi {

Rect fillRect(Surface& s, const Rect& r, Pixel color) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.width()),
                 std::min(r.bottom, s.height())};
    if (c.empty())
        return {};
    // Whole rows need no white pass first, and white ones are left blank.
    if (c.left == 0 && c.right == s.width()) {
        s.fillRows(c.top, c.bottom, color);
        return c;
    }
    for (std::int32_t y = c.top; y < c.bottom; ++y) {
        Pixel* row = s.row(y);
        std::fill(row + c.left, row + c.right, color);
    }
    return c;
}

} // namespace gdi
