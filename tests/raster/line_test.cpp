// Lines far from the surface or with extreme end points draw exactly what the
// plain midpoint walk draws over the surface.

#include "gdi/raster.h"
#include "tests/support/raster_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

using namespace rastertest;

namespace {

__extension__ typedef __int128 i128;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The textbook walk over the whole line, from its start up to its end point
// excluded. Where the true line passes half way between two pixels it takes
// the one with the smaller minor coordinate. Each pixel, shifted by (tx, ty),
// is plotted when it lands on the surface.
void walkLine(gdi::Surface& s, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
              std::int64_t tx, std::int64_t ty) {
    const std::int64_t dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    std::int64_t a = xMajor ? x1 : y1, b = xMajor ? y1 : x1;
    const std::int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    const std::int64_t sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const std::int64_t D = da * sa, d = db * sb;
    // e = 2(i+1)d - (2m+1)D: positive when the next step's true offset lies
    // beyond m + 1/2, zero on a tie.
    std::int64_t e = 2 * d - D;
    for (std::int64_t i = 0; i < D; ++i) {
        const std::int64_t x = (xMajor ? a : b) + tx, y = (xMajor ? b : a) + ty;
        if (x >= 0 && y >= 0 && x < s.width() && y < s.height())
            s.row(static_cast<std::int32_t>(y))[static_cast<std::int32_t>(x)] = kPen;
        a += sa;
        if (e > 0 || (e == 0 && sb < 0)) {
            b += sb;
            e -= 2 * D;
        }
        e += 2 * d;
    }
}

// The same pixels, each computed on its own from the exact line, for the
// columns (or rows) of the surface only: usable at any size.
void lineByFormula(gdi::Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2) {
    const i128 dx = i128{x2} - x1, dy = i128{y2} - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i128 a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    const i128 da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    const i128 D = da < 0 ? -da : da;
    const std::int32_t extent = xMajor ? s.width() : s.height();
    for (std::int32_t a = 0; a < extent; ++a) {
        const i128 i = da < 0 ? a1 - a : a - a1;
        if (i < 0 || i >= D)
            continue;
        // b = ceil(b1 + i*db/D - 1/2): nearest, ties to the smaller.
        const i128 num = 2 * b1 * D + 2 * i * db - D, den = 2 * D;
        const i128 b = num >= 0 ? (num + den - 1) / den : -((-num) / den);
        const i128 x = xMajor ? a : b, y = xMajor ? b : a;
        if (x >= 0 && y >= 0 && x < s.width() && y < s.height())
            s.row(static_cast<std::int32_t>(y))[static_cast<std::int32_t>(x)] = kPen;
    }
}

// Draws with the rasteriser and checks the pixels against `want` and the
// reported rectangle against the change.
void expectLine(const gdi::Surface& want, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2) {
    SCOPED_TRACE(::testing::Message()
                 << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")");
    const gdi::Surface before = paper(want.width(), want.height());
    gdi::Surface got = before;
    const gdi::Changes changed = gdi::drawLine(got, x1, y1, x2, y2, kPen);
    EXPECT_TRUE(sameSurface(want, got));
    EXPECT_TRUE(coversChanges(before, got, changed));
}

// Odd sizes, wider than high, so swapped axes show.
constexpr std::int32_t kW = 211, kH = 97;

bool anyInk(const gdi::Surface& s) {
    for (std::int32_t y = 0; y < s.height(); ++y)
        for (std::int32_t x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == kPen)
                return true;
    return false;
}

TEST(Line, EveryShortLineAroundATinySurfaceIsClippedExactly) {
    // All ways of entering and leaving a surface, including exactly at a tie
    // on an edge row or column, at a size where they can all be tried.
    constexpr std::int32_t w = 7, h = 5;
    const gdi::Surface before = paper(w, h);
    for (std::int32_t y1 = -8; y1 <= 12; ++y1)
        for (std::int32_t x1 = -9; x1 <= 15; ++x1)
            for (std::int32_t y2 = -8; y2 <= 12; ++y2)
                for (std::int32_t x2 = -9; x2 <= 15; ++x2) {
                    gdi::Surface want = before;
                    walkLine(want, x1, y1, x2, y2, 0, 0);
                    gdi::Surface got = before;
                    const gdi::Changes changed = gdi::drawLine(got, x1, y1, x2, y2, kPen);
                    if (!sameSurface(want, got) || !coversChanges(before, got, changed)) {
                        ADD_FAILURE() << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", "
                                      << y2 << "): " << sameSurface(want, got).message()
                                      << coversChanges(before, got, changed).message();
                        return;
                    }
                }
}

// A slanted line reports rectangles along it, a small part of its box; a
// straight one reports exactly its pixels.
TEST(Line, ReportsRectanglesAlongTheLine) {
    const struct {
        std::int32_t x1, y1, x2, y2;
        std::int64_t most; // reported pixels at most
    } cases[] = {{3, 290, 406, 2, 406 * 290 / 8},
                 {400, 5, 17, 283, 384 * 279 / 8},
                 {-300, 150, 700, 40, 407 * 45 / 4},
                 {5, 7, 5, 280, 273},
                 {399, 8, 2, 8, 398}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "line (" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        const gdi::Surface before = paper(407, 291);
        gdi::Surface got = before;
        const gdi::Changes changed = gdi::drawLine(got, c.x1, c.y1, c.x2, c.y2, kPen);
        EXPECT_TRUE(coversChanges(before, got, changed));
        EXPECT_LE(reportedArea(changed), c.most);
    }
}

TEST(Line, FarAwayLinesMatchTheFullWalkShiftedBack) {
    std::mt19937_64 rng(20261215);
    int crossing = 0;
    for (const std::int64_t reach : {12, 3000, 400000, 2500000}) {
        std::uniform_int_distribution<std::int64_t> coord(-reach, reach);
        for (int n = 0; n < 30; ++n) {
            const std::int64_t x1 = coord(rng), y1 = coord(rng);
            std::int64_t x2 = coord(rng), y2 = coord(rng);
            if (n % 5 == 0) // a slope of exactly +-1/2 or +-2: a tie every other step
                (n % 10 == 0 ? y2 : x2) = (n % 10 == 0 ? y1 + (x2 - x1) / 2 : x1 - (y2 - y1) / 2);
            const std::int64_t len = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
            if (len == 0)
                continue;
            // Shift the line so that a point of it, picked at random, lands on
            // the surface; its ends then lie up to `reach` pixels off it.
            const std::int64_t k = std::uniform_int_distribution<std::int64_t>(0, len - 1)(rng);
            const std::int64_t tx = std::uniform_int_distribution<std::int64_t>(0, kW - 1)(rng) -
                                    (x1 + (x2 - x1) * k / len);
            const std::int64_t ty = std::uniform_int_distribution<std::int64_t>(0, kH - 1)(rng) -
                                    (y1 + (y2 - y1) * k / len);
            gdi::Surface want = paper(kW, kH);
            walkLine(want, x1, y1, x2, y2, tx, ty);
            crossing += anyInk(want);
            expectLine(want, static_cast<std::int32_t>(x1 + tx), static_cast<std::int32_t>(y1 + ty),
                       static_cast<std::int32_t>(x2 + tx), static_cast<std::int32_t>(y2 + ty));
        }
    }
    EXPECT_GT(crossing, 100); // the draws above mostly cross the surface
}

TEST(Line, ExtremeEndPointsFollowTheExactLine) {
    struct Case {
        std::int32_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {kMin, kMin, kMax, kMax}, // the longest diagonal, through the corner
        {kMax, kMax, kMin, kMin}, // and back
        {kMin, 40, kMax, 41},     // one step up, half way along: a tie near x = 0
        {kMax, 41, kMin, 40},
        {kMin, 40, kMax, 42},
        {57, kMin, 58, kMax}, // the same with the axes swapped
        {58, kMax, 57, kMin},
        {kMin, kMax, kMax, kMin},            // the other diagonal misses the surface
        {kMax, kMin, -kMax + 2 * 105, kMax}, // steep, through the middle of the surface
        {kMin, 0, 0, kMax},                  // ends off the corner
        {-1, kMin, 1, kMax},
        {kMax, 96, kMax - 1, 96}, // wholly outside
        {-3, -3, -9000000, 70},
        {kMin, kMin, kMin, kMin}, // zero length
        {kMax, kMax, kMax, kMax},
        {100, 50, 100, 50},
        {0, 0, kW, kH}, // corner to the excluded corner
        {kW - 1, kH - 1, -1, -1},
    };
    for (const Case& c : cases) {
        gdi::Surface want = paper(kW, kH);
        lineByFormula(want, c.x1, c.y1, c.x2, c.y2);
        expectLine(want, c.x1, c.y1, c.x2, c.y2);
    }

    // End points spread over the whole range, each pair mirrored about a
    // point of the surface so that most of them cross it.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
    int crossing = 0;
    for (int n = 0; n < 300; ++n) {
        const std::int32_t x1 = any(rng), y1 = any(rng);
        const std::int64_t cx = std::uniform_int_distribution<std::int32_t>(0, kW - 1)(rng);
        const std::int64_t cy = std::uniform_int_distribution<std::int32_t>(0, kH - 1)(rng);
        const auto x2 =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(2 * cx - x1, kMin, kMax));
        const auto y2 =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(2 * cy - y1, kMin, kMax));
        gdi::Surface want = paper(kW, kH);
        lineByFormula(want, x1, y1, x2, y2);
        crossing += anyInk(want);
        expectLine(want, x1, y1, x2, y2);
    }
    EXPECT_GT(crossing, 200);
}

} // namespace
