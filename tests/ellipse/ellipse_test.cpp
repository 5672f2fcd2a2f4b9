// Ellipses anywhere in the 32-bit plane: what the surface shows must be what
// the plain walk over the whole box draws, for outline and interior alike.

#include "gdi/raster.h"
#include "tests/support/raster_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace rastertest;

namespace {

__extension__ typedef __int128 i128;
using i64 = std::int64_t;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Odd sizes, wider than high, so swapped axes and mirrored halves show.
constexpr std::int32_t kW = 301, kH = 163;

// The surface seen as a window onto the plane: plane point (x, y) is surface
// pixel (x - ox, y - oy). Collects what the full walk puts there.
struct View {
    i64 ox, oy;
    gdi::Surface want = paper(kW, kH);
    // Per surface row: the last column of the left outline and the first of
    // the right one, anywhere in the plane.
    std::vector<i64> leftEnd = std::vector<i64>(kH, std::numeric_limits<i64>::min());
    std::vector<i64> rightStart = std::vector<i64>(kH, std::numeric_limits<i64>::max());

    View(i64 x, i64 y) : ox(x), oy(y) {}

    void plot(i64 x, i64 y, bool leftHalf) {
        const i64 sx = x - ox, sy = y - oy;
        if (sy < 0 || sy >= kH)
            return;
        auto& end = leftHalf ? leftEnd[sy] : rightStart[sy];
        end = leftHalf ? std::max(end, x) : std::min(end, x);
        if (sx >= 0 && sx < kW)
            want.row(static_cast<std::int32_t>(sy))[static_cast<std::int32_t>(sx)] = kPen;
    }

    // The interior: strictly between the outlines of each row that has one.
    void fillInterior() {
        for (std::int32_t sy = 0; sy < kH; ++sy)
            if (leftEnd[sy] != std::numeric_limits<i64>::min())
                for (i64 x = std::max(leftEnd[sy] + 1, ox); x < std::min(rightStart[sy], ox + kW);
                     ++x)
                    want.row(sy)[static_cast<std::int32_t>(x - ox)] = kFill;
    }
};

// Zingl's ellipse in the rectangle with corners (x0, y0) and (x1, y1), both
// included, walked from the side tips to the middle column. A step across is
// taken on its own error test (2e >= dx) only, and the tips of very flat
// ellipses get no extra pixels: that is how the device draws it.
void zinglWalk(i64 x0, i64 y0, i64 x1, i64 y1, std::vector<View>& views) {
    const i128 a = x1 - x0, b = y1 - y0, b1 = b & 1;
    i128 dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    i128 err = dx + dy + b1 * a * a;
    y0 += static_cast<i64>((b + 1) / 2);
    y1 = y0 - static_cast<i64>(b1);
    const i128 stepX = 8 * b * b, stepY = 8 * a * a;
    do {
        for (View& v : views) {
            v.plot(x1, y0, false);
            v.plot(x0, y0, true);
            v.plot(x0, y1, true);
            v.plot(x1, y1, false);
        }
        const i128 e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            err += dy += stepY;
        }
        if (e2 >= dx) {
            ++x0;
            --x1;
            err += dx += stepX;
        }
    } while (x0 <= x1);
}

// Draws the box (x1, y1, x2, y2) moved by (-ox, -oy), with or without the
// interior, and checks it against the view and the reported rectangle.
void expectView(View& view, i64 x1, i64 y1, i64 x2, i64 y2, bool filled) {
    SCOPED_TRACE(::testing::Message()
                 << "box (" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ") seen from ("
                 << view.ox << ", " << view.oy << ")" << (filled ? ", filled" : ""));
    const gdi::Surface before = paper(kW, kH);
    gdi::Surface got = before;
    const auto at = [](i64 c, i64 o) { return static_cast<std::int32_t>(c - o); };
    const gdi::Changes changed =
        gdi::drawEllipse(got, at(x1, view.ox), at(y1, view.oy), at(x2, view.ox), at(y2, view.oy),
                         kPen, filled ? std::optional<gdi::Pixel>(kFill) : std::nullopt);
    EXPECT_TRUE(sameSurface(view.want, got));
    EXPECT_TRUE(coversChanges(before, got, changed));
}

bool anyPixel(const gdi::Surface& s, gdi::Pixel p) {
    for (std::int32_t y = 0; y < s.height(); ++y)
        for (std::int32_t x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == p)
                return true;
    return false;
}

TEST(Ellipse, LargeBoxesSeenAnywhereMatchTheFullWalk) {
    // Boxes up to a few million pixels across, flat, narrow and round, odd and
    // even. Each is walked once in full and seen through windows on its tips,
    // flanks and corner regions, on the box's corner (outside the curve) and
    // at its centre (inside).
    struct Size {
        i64 w, h;
    };
    const Size sizes[] = {{2999999, 5},       {7, 2000003},   {4, 1500000},   {1234567, 987654},
                          {4000001, 3999998}, {640, 1000001}, {2000000, 301}, {3, 999999}};
    const double angles[] = {0, 0.02, 0.3, 0.785, 1.2, 1.55, 1.5708, 3.5, 5.9};
    int crossing = 0;
    for (const Size& sz : sizes) {
        // The box sits far from the origin; windows are placed on it.
        const i64 left = -1700000 + sz.w / 3, top = 900001 - sz.h / 2;
        const i64 right = left + sz.w, bottom = top + sz.h;
        std::vector<View> views;
        for (const double t : angles) {
            const auto half = [](i64 from, i64 extent, double cosine) {
                const double r = static_cast<double>(extent - 1) / 2;
                return from + static_cast<i64>(r + r * cosine);
            };
            const i64 cx = half(left, sz.w, std::cos(t)), cy = half(top, sz.h, std::sin(t));
            views.emplace_back(cx - kW / 3, cy - kH / 2);
        }
        views.emplace_back(left - 5, top - 7);                                     // the corner
        views.emplace_back(left + sz.w / 2 - kW / 2, top + sz.h / 2 - kH / 2 + 3); // the centre
        zinglWalk(left, top, right - 1, bottom - 1, views);
        for (View& v : views) {
            crossing += anyPixel(v.want, kPen);
            expectView(v, left, top, right, bottom, false);
            v.fillInterior();
            expectView(v, right, bottom, left, top, true); // reversed corners too
        }
    }
    EXPECT_GT(crossing, 60); // most windows do see part of the outline
}

TEST(Ellipse, BoxesAroundTheSurfaceMatchTheFullWalk) {
    // Every way of entering and leaving the surface, at sizes where the whole
    // figure is near it.
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<i64> size(3, 900), place(-700, 600);
    for (int n = 0; n < 400; ++n) {
        const i64 w = size(rng), h = n % 4 == 0 ? size(rng) / 20 + 3 : size(rng);
        const i64 left = place(rng), top = place(rng) / 2;
        std::vector<View> views{View(0, 0)};
        zinglWalk(left, top, left + w - 1, top + h - 1, views);
        expectView(views[0], left, top, left + w, top + h, false);
        views[0].fillInterior();
        expectView(views[0], left, top + h, left + w, top, true);
        if (HasFailure())
            return;
    }
}

// Draws the box both as given and mirrored left to right about the surface's
// middle; the two pictures must be mirror images. Returns the first picture.
gdi::Surface expectMirrorImage(i64 x1, i64 y1, i64 x2, i64 y2, std::optional<gdi::Pixel> fill) {
    SCOPED_TRACE(::testing::Message()
                 << "box (" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ")");
    const gdi::Surface before = paper(kW, kH);
    gdi::Surface s = before, m = before;
    const auto c = [](i64 v) { return static_cast<std::int32_t>(v); };
    const gdi::Changes r = gdi::drawEllipse(s, c(x1), c(y1), c(x2), c(y2), kPen, fill);
    const gdi::Changes rm = gdi::drawEllipse(m, c(kW - x2), c(y1), c(kW - x1), c(y2), kPen, fill);
    EXPECT_TRUE(coversChanges(before, s, r));
    EXPECT_TRUE(coversChanges(before, m, rm));
    for (std::int32_t y = 0; y < kH; ++y)
        for (std::int32_t x = 0; x < kW; ++x)
            if (s.pixel(x, y) != m.pixel(kW - 1 - x, y)) {
                ADD_FAILURE() << "not mirrored at " << x << ", " << y;
                return s;
            }
    return s;
}

// Each row reads, as far as the surface shows it: paper, outline, interior,
// outline, paper. The interior meets the outline with no gap and no overlap.
::testing::AssertionResult rowsAreOutlineFillOutline(const gdi::Surface& s) {
    for (std::int32_t y = 0; y < s.height(); ++y) {
        struct Run {
            gdi::Pixel p;
            std::int32_t from, to;
        };
        std::vector<Run> runs;
        for (std::int32_t x = 0; x < s.width(); ++x) {
            if (runs.empty() || runs.back().p != s.pixel(x, y))
                runs.push_back({s.pixel(x, y), x, x});
            runs.back().to = x + 1;
        }
        if (runs.front().p == kPaper)
            runs.erase(runs.begin());
        if (!runs.empty() && runs.back().p == kPaper)
            runs.pop_back();
        std::vector<gdi::Pixel> order;
        for (const Run& r : runs)
            order.push_back(r.p);
        const bool ok =
            order.empty() || order == std::vector<gdi::Pixel>{kPen} ||
            order == std::vector<gdi::Pixel>{kPen, kFill, kPen} ||
            (order == std::vector<gdi::Pixel>{kFill, kPen} && runs.front().from == 0) ||
            (order == std::vector<gdi::Pixel>{kPen, kFill} && runs.back().to == s.width()) ||
            (order == std::vector<gdi::Pixel>{kFill} && runs.front().from == 0 &&
             runs.back().to == s.width());
        if (!ok)
            return ::testing::AssertionFailure()
                   << "row " << y << " is not outline-interior-outline";
    }
    return ::testing::AssertionSuccess();
}

TEST(Ellipse, SmallBoxesAreSymmetricAboutTheirCentre) {
    // Also: nothing outside the box, and the interior exactly between outlines.
    constexpr std::int32_t w0 = 61, h0 = 53; // room for every box below
    for (i64 w = 3; w <= 41; ++w)
        for (i64 h = 3; h <= 41; ++h) {
            const std::int32_t left = 17, top = 9;
            gdi::Surface s = paper(w0, h0);
            gdi::drawEllipse(s, left, top, static_cast<std::int32_t>(left + w),
                             static_cast<std::int32_t>(top + h), kPen, kFill);
            ASSERT_TRUE(rowsAreOutlineFillOutline(s)) << w << " x " << h;
            for (std::int32_t y = 0; y < h0; ++y)
                for (std::int32_t x = 0; x < w0; ++x) {
                    const bool inBox = x >= left && x < left + w && y >= top && y < top + h;
                    const gdi::Pixel p = s.pixel(x, y);
                    if (!inBox) {
                        ASSERT_EQ(p, kPaper) << w << " x " << h << " at " << x << ", " << y;
                        continue;
                    }
                    const auto mx = static_cast<std::int32_t>(2 * left + w - 1 - x);
                    const auto my = static_cast<std::int32_t>(2 * top + h - 1 - y);
                    ASSERT_EQ(p, s.pixel(mx, y)) << w << " x " << h << " at " << x << ", " << y;
                    ASSERT_EQ(p, s.pixel(x, my)) << w << " x " << h << " at " << x << ", " << y;
                }
        }
}

TEST(Ellipse, ExtremeBoxesAreMirrorImagesAndFillExactlyToTheOutline) {
    struct Case {
        i64 x1, y1, x2, y2;
    };
    // Boxes symmetric about the surface's middle column or mirrored by the
    // test, reaching the ends of the 32-bit range.
    const i64 far = i64{kMax} - kW; // the mirror must stay in range
    const Case cases[] = {
        {-far, -far, kW + far, kH + far},          // the surface deep inside
        {-far, 20, kW + far, 141},                 // flat: both flanks cross it
        {-far, -3, kW + far, 60},                  // a tip row below, the flank above
        {140, -far, 161, far},                     // narrow: the sides cross it
        {150, -far, 153, far},                     // as narrow as an ellipse gets
        {-far, kMin, 40, kMax},                    // everything to one side
        {-far + 7, kMin, kW, kH + 5},              // the lower right corner region
        {kW - 5, kMin + 9, far, 3},                // wholly to the right of the middle
        {kMin + kW + 1, kMin, kMin + kW + 41, 90}, // wholly outside
        {kW + 2, -4, far, kMax},
        {-1073741823 + 150, 81 - 1073741823, 150 + 1073741823, 81 + 1073741823}, // a stamp
    };
    for (const Case& c : cases) {
        expectMirrorImage(c.x1, c.y1, c.x2, c.y2, std::nullopt);
        const gdi::Surface filled = expectMirrorImage(c.x1, c.y1, c.x2, c.y2, kFill);
        EXPECT_TRUE(rowsAreOutlineFillOutline(filled))
            << "box (" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
    }
    // The surface deep inside is all interior.
    const gdi::Surface inside =
        expectMirrorImage(cases[0].x1, cases[0].y1, cases[0].x2, cases[0].y2, kFill);
    EXPECT_FALSE(anyPixel(inside, kPaper));
    EXPECT_FALSE(anyPixel(inside, kPen));
}

TEST(Ellipse, DegenerateAndOutOfRangeBoxes) {
    struct Case {
        std::int32_t x1, y1, x2, y2;
        bool drawsSomething;
    };
    const Case cases[] = {
        {kMin, kMin, kMax, kMax, false}, // the whole plane: outline far off, hollow
        {kMax, kMax, kMin, kMin, false},
        {kMin, kMin, kMin, kMin, false}, // zero size
        {kMax, kMax, kMax, kMax, false},
        {10, 10, 10, kMax, false},
        {kMin, 30, kMax, 30, false},
        {kMin, 30, kMax, 31, true}, // one row high: the rectangle of the box
        {kMax, 40, kMin, 42, true}, // two rows, reversed
        {kMin, kMin, kMax, 2, true},
        {kMax - 3, 5, kMax, 50, false}, // wholly outside
        {kMin, kMin, kMin + 3, kMin + 3, false},
        {-5, -5, 0, 0, false},
        {kW, kH, kW + 10, kH + 10, false},
        {kMin, 0, kMax, kH - 1, true}, // flat, rows inside the surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "box (" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        const gdi::Surface before = paper(kW, kH);
        gdi::Surface got = before, reversed = before;
        const gdi::Changes r = gdi::drawEllipse(got, c.x1, c.y1, c.x2, c.y2, kPen, std::nullopt);
        gdi::drawEllipse(reversed, c.x2, c.y1, c.x1, c.y2, kPen, std::nullopt);
        EXPECT_TRUE(coversChanges(before, got, r));
        EXPECT_TRUE(sameSurface(got, reversed));
        EXPECT_EQ(anyPixel(got, kPen), c.drawsSomething);
    }
}

// An outline reports rectangles that follow the curve, not the box: a
// small part of the box's area, even where the surface cuts the outline.
TEST(Ellipse, OutlineReportsRectanglesAlongTheCurve) {
    const struct {
        std::int32_t x1, y1, x2, y2;
    } cases[] = {{0, 0, kW, kH}, {kW - 1, 5, 2, kH - 3}, {-150, -40, 250, 140}, {40, 20, 140, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "box (" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")");
        const gdi::Surface before = paper(kW, kH);
        gdi::Surface got = before;
        const gdi::Changes changed =
            gdi::drawEllipse(got, c.x1, c.y1, c.x2, c.y2, kPen, std::nullopt);
        EXPECT_TRUE(coversChanges(before, got, changed));
        const gdi::Rect box = changed.bounds();
        EXPECT_FALSE(box.empty());
        EXPECT_LE(reportedArea(changed),
                  std::int64_t{box.right - box.left} * (box.bottom - box.top) / 4);
    }
}

TEST(Ellipse, FilledTipRowsWithoutOutlineStayUntouched) {
    // A box three pixels wide: the walk reaches the middle column before the
    // tips, and the rows beyond get neither outline nor interior.
    gdi::Surface s = paper(kW, kH);
    gdi::drawEllipse(s, 100, 20, 103, 42, kPen, kFill);
    for (const std::int32_t y : {20, 21, 22, 39, 40, 41})
        for (std::int32_t x = 100; x < 103; ++x)
            EXPECT_EQ(s.pixel(x, y), kPaper) << x << ", " << y;
    for (std::int32_t y = 24; y < 38; ++y) {
        EXPECT_EQ(s.pixel(100, y), kPen) << y;
        EXPECT_EQ(s.pixel(101, y), kFill) << y;
        EXPECT_EQ(s.pixel(102, y), kPen) << y;
    }
}

} // namespace
