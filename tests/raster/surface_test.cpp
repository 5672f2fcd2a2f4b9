// Rows never written are white without being stored: reading them, copying
// them, encoding them and drawing across them gives what a surface with every
// row stored gives.

#include "gdi/bmp.h"
#include "gdi/raster.h"
#include "tests/support/raster_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using namespace rastertest;

namespace {

// Every row stored, each pixel set white one by one.
gdi::Surface eagerWhite(std::int32_t w, std::int32_t h) {
    gdi::Surface s(w, h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            s.row(y)[x] = gdi::kWhite;
    return s;
}

std::vector<std::int32_t> storedRows(const gdi::Surface& s) {
    std::vector<std::int32_t> rows;
    for (std::int32_t y = 0; y < s.height(); ++y)
        if (s.stored(y))
            rows.push_back(y);
    return rows;
}

// A few rows written here and there, in no pattern: one pixel each, in a
// colour of its own, and one row written white.
void scatter(gdi::Surface& s) {
    for (std::int32_t y = 0; y < s.height(); ++y)
        if ((y * 7 + 3) % 11 < 3)
            s.row(y)[(y * 13 + 5) % s.width()] = 0x00103050u + static_cast<gdi::Pixel>(y);
    s.row(s.height() / 3)[std::max(s.width() - 2, 0)] = gdi::kWhite;
}

// Figures through blank and stored rows alike, every line direction and
// both kinds of interior, partly off the surface.
void drawAcross(gdi::Surface& s) {
    gdi::drawEllipse(s, -9, 4, s.width() / 2 + 3, s.height() - 5, kPen, kFill);
    gdi::drawRectangle(s, s.width() - 3, 2, s.width() / 3, s.height() + 6, kPen, std::nullopt);
    const std::int32_t path[][2] = {{1, s.height() - 1},
                                    {s.width() - 4, 0},               // upwards, shallow or steep
                                    {s.width() / 2, s.height() + 20}, // downwards, steep
                                    {-30, s.height() / 2 - 1},
                                    {s.width() + 10, s.height() / 2 + 2}}; // across, nearly flat
    for (std::size_t i = 1; i < std::size(path); ++i)
        gdi::drawLine(s, path[i - 1][0], path[i - 1][1], path[i][0], path[i][1], kPen);
    gdi::fillRect(s, {3, s.height() - 4, s.width() - 1, s.height() - 2}, kPaper);
}

struct Size {
    std::int32_t width, height;
};
const Size kSizes[] = {{866, 550}, {37, 91}, {53, 6}, {1, 5}, {9, 1}};

std::string name(const Size& sz) {
    return std::to_string(sz.width) + " x " + std::to_string(sz.height);
}

TEST(Surface, FreshReadsWhiteAndEncodesAsOneWithEveryRowStored) {
    for (const Size& sz : kSizes) {
        SCOPED_TRACE(name(sz));
        const gdi::Surface fresh(sz.width, sz.height);
        const gdi::Surface eager = eagerWhite(sz.width, sz.height);
        EXPECT_TRUE(storedRows(fresh).empty());
        EXPECT_EQ(storedRows(eager).size(), static_cast<std::size_t>(sz.height));
        const gdi::Surface copy = fresh;
        EXPECT_TRUE(storedRows(copy).empty());
        for (std::int32_t y = 0; y < sz.height; ++y)
            for (std::int32_t x = 0; x < sz.width; ++x) {
                ASSERT_EQ(fresh.pixel(x, y), gdi::kWhite) << x << ", " << y;
                ASSERT_EQ(fresh.row(y)[x], gdi::kWhite) << x << ", " << y;
                ASSERT_EQ(copy.pixel(x, y), gdi::kWhite) << x << ", " << y;
            }
        const std::vector<std::uint8_t> bytes = gdi::encodeBmp(fresh);
        EXPECT_EQ(bytes, gdi::encodeBmp(eager));
        // Reading and encoding stored nothing.
        EXPECT_TRUE(storedRows(fresh).empty());
        ASSERT_EQ(bytes.size(), 54u + 4u * sz.width * sz.height);
        for (std::size_t i = 54; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], (i - 54) % 4 == 3 ? 0x00 : 0xFF) << i;
    }
}

TEST(Surface, FiguresAcrossBlankAndStoredRowsDrawAsOnEveryRowStored) {
    for (const Size& sz : kSizes) {
        SCOPED_TRACE(name(sz));
        gdi::Surface lazy(sz.width, sz.height);
        gdi::Surface eager = eagerWhite(sz.width, sz.height);
        scatter(lazy);
        scatter(eager);
        if (sz.height > 5) { // some rows stored, most not
            const std::size_t stored = storedRows(lazy).size();
            EXPECT_GT(stored, 0u);
            EXPECT_LT(stored, static_cast<std::size_t>(sz.height) / 2);
        }
        drawAcross(lazy);
        drawAcross(eager);
        EXPECT_TRUE(sameSurface(eager, lazy));
        EXPECT_EQ(gdi::encodeBmp(lazy), gdi::encodeBmp(eager));
        // A copy holds the same pixels and stores the same rows, and is a
        // picture of its own.
        gdi::Surface copy = lazy;
        EXPECT_TRUE(sameSurface(lazy, copy));
        EXPECT_EQ(storedRows(copy), storedRows(lazy));
        copy.row(0)[0] = kPen ^ 0x00FFFFFFu;
        EXPECT_NE(copy.pixel(0, 0), lazy.pixel(0, 0));
        gdi::Surface assigned(2, 2);
        assigned = lazy;
        EXPECT_EQ(gdi::encodeBmp(assigned), gdi::encodeBmp(lazy));
    }
}

TEST(Surface, WholeRowsFilledWhiteAreBlankAgainAndNothingOfThemReturns) {
    const std::int32_t w = 37, h = 91;
    gdi::Surface s(w, h);
    gdi::Surface eager = eagerWhite(w, h);
    for (gdi::Surface* p : {&s, &eager}) {
        drawAcross(*p);
        // A coloured band of whole rows (past the sides too), then white
        // over part of it.
        EXPECT_EQ(gdi::fillRect(*p, {-5, 20, w + 9, 31}, kFill), (gdi::Rect{0, 20, w, 31}));
        EXPECT_EQ(gdi::fillRect(*p, {0, 24, w, 27}, gdi::kWhite), (gdi::Rect{0, 24, w, 27}));
        // Across all but the last column: the rows stay stored.
        gdi::fillRect(*p, {0, 60, w - 1, 62}, gdi::kWhite);
    }
    for (std::int32_t y = 0; y < h; ++y) {
        const bool band = y >= 20 && y < 31, blank = y >= 24 && y < 27;
        if (band || y == 60 || y == 61) {
            EXPECT_EQ(s.stored(y), !blank) << y;
        }
        for (std::int32_t x = 0; x < w && band; ++x)
            ASSERT_EQ(s.pixel(x, y), blank ? gdi::kWhite : kFill) << x << ", " << y;
    }
    EXPECT_TRUE(sameSurface(eager, s));

    // A blank row written again is white but for what is written now: the
    // colour it held before does not come back.
    s.row(25)[5] = kPen;
    gdi::drawLine(s, 30, 22, 30, 29, kPen);
    eager.row(25)[5] = kPen;
    gdi::drawLine(eager, 30, 22, 30, 29, kPen);
    EXPECT_TRUE(s.stored(25));
    EXPECT_TRUE(sameSurface(eager, s));
    EXPECT_EQ(gdi::encodeBmp(s), gdi::encodeBmp(eager));

    // The whole surface cleared: nothing stored, all white.
    gdi::fillRect(s, s.bounds(), gdi::kWhite);
    EXPECT_TRUE(storedRows(s).empty());
    EXPECT_EQ(gdi::encodeBmp(s), gdi::encodeBmp(eagerWhite(w, h)));
}

} // namespace
