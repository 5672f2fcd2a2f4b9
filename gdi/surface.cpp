#include "gdi/surface.h"

#include <algorithm>
#include <stdexcept>

namespace gdi {

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect Changes::bounds() const {
    Rect all;
    for (const Rect& r : rects_)
        all = unite(all, r);
    return all;
}

Surface::Surface(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative surface size");
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kWhite);
}

} // namespace gdi
