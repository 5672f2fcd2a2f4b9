/*
 * Checks the bytes gdi::encodeBmp produces in memory, with no file written. The header is read
 * back through a small little-endian reader and compared with a table, the pixels are compared one
 * by one with the surface they came from, and a last test repeats the size fields over several
 * shapes, empty ones included.
 */
#include "fixture.h"
#include "gdi/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Goes from the highest byte down, so the byte at `at` ends up lowest: 114, 0, 0, 0 reads as 114.
// A field running past the end of the buffer throws from b.at, and `size` must not exceed 4 or the
// high bytes are shifted out.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int k = size - 1; k >= 0; --k)
        v = v << 8 | b.at(at + static_cast<std::size_t>(k));
    return v;
}

struct Field {
    const char* name;
    std::size_t offset;
    int size;
    std::uint32_t expected;
};

TEST(Bmp, HeaderFieldByField) {
    // Unequal sides, so that a swapped width and height would show.
    const gdi::Surface s = makeFixture(5, 3);
    const std::vector<std::uint8_t> b = gdi::encodeBmp(s);
    ASSERT_EQ(b.size(), 54u + 5 * 3 * 4);
    const Field fields[] = {
        {"signature", 0, 2, 'B' | 'M' << 8},
        {"file size", 2, 4, 54 + 60},
        {"reserved 1", 6, 2, 0},
        {"reserved 2", 8, 2, 0},
        {"pixel offset", 10, 4, 54},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, 5},
        {"height", 22, 4, 3},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 32},
        {"compression", 30, 4, 0},
        {"image size", 34, 4, 60},
        {"x resolution", 38, 4, 0},
        {"y resolution", 42, 4, 0},
        {"colours used", 46, 4, 0},
        {"important colours", 50, 4, 0},
    };
    for (const Field& f : fields)
        EXPECT_EQ(le(b, f.offset, f.size), f.expected) << f.name;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
}

TEST(Bmp, RowsBottomFirstInBlueGreenRedZeroOrder) {
    const gdi::Surface s = makeFixture(5, 3);
    const std::vector<std::uint8_t> b = gdi::encodeBmp(s);
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 5; ++x) {
            // Surface row 0 is the top but comes last in the file: pixel (0, 0) is at 54 + (2 * 5
            // + 0) * 4 = 94, and (0, 2) at 54.
            const std::size_t at = 54 + static_cast<std::size_t>(((2 - y) * 5 + x) * 4);
            const gdi::Pixel p = s.pixel(x, y);
            EXPECT_EQ(b[at + 0], p & 0xFF) << x << "," << y;
            EXPECT_EQ(b[at + 1], p >> 8 & 0xFF) << x << "," << y;
            EXPECT_EQ(b[at + 2], p >> 16 & 0xFF) << x << "," << y;
            EXPECT_EQ(b[at + 3], 0) << x << "," << y;
        }
    // Spelled out for the first pixel of the file, the bottom-left one:
    // red 17+0+6, green 250-120, blue 5+0+180.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 54, b.begin() + 58),
              (std::vector<std::uint8_t>{185, 130, 23, 0}));
}

TEST(Bmp, SizesFollowTheSurface) {
    struct Size {
        std::int32_t width, height;
    };
    // With no rows the file is the 54 header bytes alone, yet 3 x 0 must still report width 3.
    for (const Size sz : {Size{866, 550}, Size{1, 7}, Size{9, 1}, Size{0, 0}, Size{3, 0}}) {
        const std::vector<std::uint8_t> b = gdi::encodeBmp(gdi::Surface(sz.width, sz.height));
        const auto image = static_cast<std::uint32_t>(sz.width * 4 * sz.height);
        SCOPED_TRACE(std::to_string(sz.width) + " x " + std::to_string(sz.height));
        EXPECT_EQ(b.size(), 54u + image);
        EXPECT_EQ(le(b, 2, 4), 54u + image);
        EXPECT_EQ(le(b, 18, 4), static_cast<std::uint32_t>(sz.width));
        EXPECT_EQ(le(b, 22, 4), static_cast<std::uint32_t>(sz.height));
        EXPECT_EQ(le(b, 34, 4), image);
    }
}

} // namespace
