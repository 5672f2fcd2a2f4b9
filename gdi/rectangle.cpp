#include "gdi/raster.h"

#include <algorithm>

namespace gdi {

// The outline is the closed path through the corner pixels of the normalised
// box, each side a line that leaves out its end point: so a box one pixel
// wide draws its single column, and a 1 x 1 box draws nothing at all. Each
// side, being straight, is a fill one pixel thick.
Changes drawRectangle(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, Pixel pen, std::optional<Pixel> fill) {
    const std::int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    const std::int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom)
        return {};
    // right > left and bottom > top, so none of these overflows.
    const std::int32_t lastX = right - 1, lastY = bottom - 1;

    Changes changed;
    if (fill)
        changed.add(fillRect(s, {left + 1, top + 1, lastX, lastY}, *fill));
    changed.add(fillRect(s, {left, top, lastX, top + 1}, pen));       // top, rightwards
    changed.add(fillRect(s, {lastX, top, right, lastY}, pen));        // right, downwards
    changed.add(fillRect(s, {left + 1, lastY, right, bottom}, pen));  // bottom, leftwards
    changed.add(fillRect(s, {left, top + 1, left + 1, bottom}, pen)); // left, upwards
    return changed;
}

} // namespace gdi
