#pragma once
// A picture with no symmetry: every pixel differs from every other, and each
// channel changes in both directions, so swapped axes, a flipped row order or
// swapped channels all show.

#include "gdi/surface.h"

#include <cstdint>

inline gdi::Surface makeFixture(std::int32_t width, std::int32_t height) {
    gdi::Surface s(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const auto red = static_cast<gdi::Pixel>((17 + 40 * x + 3 * y) & 0xFF);
            const auto green = static_cast<gdi::Pixel>((250 - 60 * y - x) & 0xFF);
            const auto blue = static_cast<gdi::Pixel>((5 + 11 * x * y + 90 * y) & 0xFF);
            s.row(y)[x] = gdi::kBlack | red << 16 | green << 8 | blue; // opaque, as drawn
        }
    return s;
}
