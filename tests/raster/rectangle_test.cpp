// Rectangles and fills at any coordinates set exactly the pixels of the box's
// outline (and interior) that lie on the surface.

#include "gdi/raster.h"
#include "tests/support/raster_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

using namespace rastertest;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kW = 61, kH = 37;

// What a box paints, pixel by pixel: the outline is its first and last
// columns and rows; a 1 x 1 box paints nothing, and only a box at least three
// pixels each way has an interior.
gdi::Surface expectedBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                         std::optional<gdi::Pixel> fill) {
    gdi::Surface s = paper(kW, kH);
    const std::int64_t l = std::min(x1, x2), r = std::max(x1, x2);
    const std::int64_t t = std::min(y1, y2), b = std::max(y1, y2);
    if ((r - l == 1 && b - t == 1))
        return s;
    for (std::int32_t y = 0; y < kH; ++y)
        for (std::int32_t x = 0; x < kW; ++x) {
            if (x < l || x >= r || y < t || y >= b)
                continue;
            if (x == l || x == r - 1 || y == t || y == b - 1)
                s.row(y)[x] = kPen;
            else if (fill)
                s.row(y)[x] = *fill;
        }
    return s;
}

void expectBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    for (const std::optional<gdi::Pixel> fill :
         {std::optional<gdi::Pixel>{}, std::optional{kFill}}) {
        SCOPED_TRACE(::testing::Message() << "box (" << x1 << ", " << y1 << ", " << x2 << ", " << y2
                                          << (fill ? ") filled" : ") hollow"));
        const gdi::Surface before = paper(kW, kH);
        gdi::Surface got = before;
        const gdi::Changes changed = gdi::drawRectangle(got, x1, y1, x2, y2, kPen, fill);
        EXPECT_TRUE(sameSurface(expectedBox(x1, y1, x2, y2, fill), got));
        EXPECT_TRUE(coversChanges(before, got, changed));
    }
}

TEST(Rectangle, BoxesAnywhereDrawTheirOutlineAndInteriorOnTheSurface) {
    struct Case {
        std::int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {3, 4, 17, 11}, // wholly inside
        {17, 11, 3, 4}, // reversed corners
        {3, 11, 17, 4},
        {5, 5, 6, 6},             // 1 x 1: nothing
        {5, 5, 6, 12},            // one column
        {5, 5, 13, 6},            // one row
        {5, 5, 7, 7},             // 2 x 2: no interior
        {5, 5, 5, 30},            // zero width
        {-1, -1, kW + 1, kH + 1}, // outline just outside, interior everything
        {0, 0, kW, kH},           // outline on the edges
        {kMin, kMin, kMax, kMax}, // the largest box
        {kMax, kMax, kMin, kMin},
        {kMin, 20, kMax, 21},             // the longest row
        {30, kMax, 31, kMin},             // the longest column
        {kMax, kMax, kMax - 1, kMax - 1}, // far corner, 1 x 1
        {kMin, kMin, kMin, kMin},
        {-40, 9, 20, kMax}, // corners far off, sides across
        {kMin, -5, 10, 3},
        {kMax, 2, 50, kMin},
        {kW - 1, kH - 1, kMax, kMax}, // only the corner pixel on the surface
        {kMin, kMin, 1, 1},
    };
    for (const Case& c : cases)
        expectBox(c.x1, c.y1, c.x2, c.y2);

    // Random corners: near the surface, at the ends of the range, or anywhere.
    std::mt19937_64 rng(7);
    auto coord = [&rng](std::int32_t size) {
        switch (rng() % 4) {
        case 0:
            return std::uniform_int_distribution<std::int32_t>(-3, size + 3)(rng);
        case 1:
            return std::uniform_int_distribution<std::int32_t>(0, 1)(rng) ? kMin : kMax;
        default:
            return std::uniform_int_distribution<std::int32_t>(kMin, kMax)(rng);
        }
    };
    for (int n = 0; n < 400; ++n)
        expectBox(coord(kW), coord(kH), coord(kW), coord(kH));
}

TEST(FillRect, FillsTheClippedBoxAndNothingWhenReversedOrEmpty) {
    struct Case {
        gdi::Rect r;
        gdi::Rect painted; // on the surface
    };
    const Case cases[] = {
        {{3, 4, 17, 11}, {3, 4, 17, 11}},
        {{kMin, kMin, kMax, kMax}, {0, 0, kW, kH}},
        {{-5, 30, 8, kMax}, {0, 30, 8, kH}},
        {{kW, 0, kMax, kH}, {}},
        {{17, 11, 3, 4}, {}}, // reversed
        {{9, 9, 9, 20}, {}},
        {{kMax, kMax, kMin, kMin}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fill (" << c.r.left << ", " << c.r.top << ", "
                                          << c.r.right << ", " << c.r.bottom << ")");
        gdi::Surface want = paper(kW, kH);
        for (std::int32_t y = c.painted.top; y < c.painted.bottom; ++y)
            for (std::int32_t x = c.painted.left; x < c.painted.right; ++x)
                want.row(y)[x] = kFill;
        gdi::Surface got = paper(kW, kH);
        EXPECT_EQ(gdi::fillRect(got, c.r, kFill), c.painted);
        EXPECT_TRUE(sameSurface(want, got));
    }
}

// The brush style decides what the brush paints: a solid brush fills, a
// clear one paints nothing and leaves a figure's inside as it was.
// A hollow box reports its four edges, not the box: the rectangles cover at
// most twice the pixels that changed (a corner lies on two edges; a single
// column is drawn down and up again).
TEST(Rectangle, HollowBoxReportsItsEdgesOnly) {
    const struct {
        std::int32_t x1, y1, x2, y2;
    } cases[] = {{3, 2, 58, 35}, {58, 35, 3, 2}, {-9, 4, 40, 50}, {7, 5, 8, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "box (" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        const gdi::Surface before = paper(kW, kH);
        gdi::Surface got = before;
        const gdi::Changes changed = gdi::drawRectangle(got, c.x1, c.y1, c.x2, c.y2, kPen, {});
        std::int64_t pixels = 0;
        for (std::int32_t y = 0; y < kH; ++y)
            for (std::int32_t x = 0; x < kW; ++x)
                pixels += before.pixel(x, y) != got.pixel(x, y);
        EXPECT_TRUE(coversChanges(before, got, changed));
        EXPECT_GT(pixels, 0);
        EXPECT_LE(reportedArea(changed), 2 * pixels);
    }
}

} // namespace
