// Saves the test picture of the given size as a BMP file and lists its
// pixels on the standard output, one "x y red green blue" line each, for an
// independent reader to compare with.

#include "fixture.h"
#include "gdi/bmp.h"
#include "rtl/files.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const auto width = static_cast<std::int32_t>(std::atoi(argv[2]));
    const auto height = static_cast<std::int32_t>(std::atoi(argv[3]));
    const gdi::Surface s = makeFixture(width, height);
    try {
        rtl::SaveBytesToFile(argv[1], gdi::encodeBmp(s), std::chrono::seconds(3));
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const gdi::Pixel p = s.pixel(x, y);
            std::printf("%d %d %u %u %u\n", x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
        }
    return 0;
}
