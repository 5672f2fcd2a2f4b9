#pragma once
// Helpers shared by the drawing tests: comparing a surface with the pixels a
// reference says a figure sets, and checking the rectangles a call reports.

#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace rastertest {

// Fresh, not white, so that a figure drawn in white would still show.
constexpr gdi::Pixel kPaper = 0xFFC0FFEE;
constexpr gdi::Pixel kPen = 0xFF123456;
constexpr gdi::Pixel kFill = 0xFFFEDCBA;

inline gdi::Surface paper(std::int32_t w, std::int32_t h) {
    gdi::Surface s(w, h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            s.row(y)[x] = kPaper;
    return s;
}

// Every pixel of `got` equals the one of `want`; the first few differences
// are named.
inline ::testing::AssertionResult sameSurface(const gdi::Surface& want, const gdi::Surface& got) {
    std::string report;
    int wrong = 0;
    for (std::int32_t y = 0; y < want.height(); ++y)
        for (std::int32_t x = 0; x < want.width(); ++x)
            if (want.pixel(x, y) != got.pixel(x, y) && ++wrong <= 4)
                report += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixel(s) differ, e.g." << report;
}

// The reported rectangle lies in the surface, holds every pixel that changed,
// and is empty when none did.
inline ::testing::AssertionResult coversChanges(const gdi::Surface& before,
                                                const gdi::Surface& after, const gdi::Rect& r) {
    if (!r.empty() &&
        (r.left < 0 || r.top < 0 || r.right > after.width() || r.bottom > after.height()))
        return ::testing::AssertionFailure() << "reported rectangle leaves the surface";
    bool any = false;
    for (std::int32_t y = 0; y < after.height(); ++y)
        for (std::int32_t x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                any = true;
                if (r.empty() || x < r.left || x >= r.right || y < r.top || y >= r.bottom)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") changed outside the reported "
                           << "rectangle";
            }
    if (!any && !r.empty())
        return ::testing::AssertionFailure() << "nothing changed, yet a rectangle was reported";
    return ::testing::AssertionSuccess();
}

// Every reported rectangle lies in the surface and holds a pixel that
// changed; together they hold every pixel that changed.
inline ::testing::AssertionResult
coversChanges(const gdi::Surface& before, const gdi::Surface& after, const gdi::Changes& changes) {
    const auto changed = [&](std::int32_t x, std::int32_t y) {
        return before.pixel(x, y) != after.pixel(x, y);
    };
    for (const gdi::Rect& r : changes) {
        if (r.empty() || r.left < 0 || r.top < 0 || r.right > after.width() ||
            r.bottom > after.height())
            return ::testing::AssertionFailure() << "a reported rectangle is empty or leaves the "
                                                 << "surface";
        bool any = false;
        for (std::int32_t y = r.top; y < r.bottom && !any; ++y)
            for (std::int32_t x = r.left; x < r.right && !any; ++x)
                any = changed(x, y);
        if (!any)
            return ::testing::AssertionFailure()
                   << "nothing changed in the reported rectangle (" << r.left << ", " << r.top
                   << ", " << r.right << ", " << r.bottom << ")";
    }
    for (std::int32_t y = 0; y < after.height(); ++y)
        for (std::int32_t x = 0; x < after.width(); ++x)
            if (changed(x, y) &&
                std::none_of(changes.begin(), changes.end(), [x, y](const gdi::Rect& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                }))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") changed outside the reported "
                       << "rectangles";
    return ::testing::AssertionSuccess();
}

// The pixels the reported rectangles cover, counting overlaps again.
inline std::int64_t reportedArea(const gdi::Changes& changes) {
    std::int64_t area = 0;
    for (const gdi::Rect& r : changes)
        area += std::int64_t{r.right - r.left} * (r.bottom - r.top);
    return area;
}

} // namespace rastertest
