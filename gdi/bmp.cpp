#include "gdi/bmp.h"

#include <algorithm>
#include <stdexcept>

namespace gdi {

namespace {

// Little-endian whatever the host.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBitsPerPixel = 32;

} // namespace

std::vector<std::uint8_t> encodeBmp(const Surface& s) {
    const auto width = static_cast<std::uint64_t>(s.width());
    const auto height = static_cast<std::uint64_t>(s.height());
    // 32-bit pixels fill whole 4-byte units, so rows need no padding.
    const std::uint64_t rowBytes = width * (kBitsPerPixel / 8);
    const std::uint64_t imageBytes = rowBytes * height;
    const std::uint64_t offset = kFileHeaderSize + kInfoHeaderSize;
    const std::uint64_t fileBytes = offset + imageBytes;
    if (fileBytes > 0xFFFFFFFFu)
        throw std::length_error("picture too large for a BMP file");

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(fileBytes));

    put16(out, 'B' | 'M' << 8);                        // bfType
    put32(out, static_cast<std::uint32_t>(fileBytes)); // bfSize
    put16(out, 0);                                     // bfReserved1
    put16(out, 0);                                     // bfReserved2
    put32(out, static_cast<std::uint32_t>(offset));    // bfOffBits

    put32(out, kInfoHeaderSize);                        // biSize
    put32(out, static_cast<std::uint32_t>(width));      // biWidth
    put32(out, static_cast<std::uint32_t>(height));     // biHeight (positive: bottom row first)
    put16(out, 1);                                      // biPlanes
    put16(out, kBitsPerPixel);                          // biBitCount
    put32(out, 0);                                      // biCompression (BI_RGB)
    put32(out, static_cast<std::uint32_t>(imageBytes)); // biSizeImage
    put32(out, 0);                                      // biXPelsPerMeter
    put32(out, 0);                                      // biYPelsPerMeter
    put32(out, 0);                                      // biClrUsed
    put32(out, 0);                                      // biClrImportant

    // Each row goes out through a row of scratch with the top bytes, which
    // the file holds as 0, cleared (see Pixel); no pass fills the output
    // first. Blocks of a fixed size let the compiler clear many at once.
    constexpr std::size_t kBlock = 16;
    const auto pixels = static_cast<std::size_t>(s.width());
    std::vector<Pixel> line((pixels + kBlock - 1) / kBlock * kBlock);
    for (std::int32_t y = s.height() - 1; y >= 0; --y) {
        std::copy(s.row(y), s.row(y) + pixels, line.begin());
        for (std::size_t block = 0; block < line.size(); block += kBlock)
            for (std::size_t x = block; x < block + kBlock; ++x)
                line[x] &= 0x00FFFFFFu;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
        out.insert(out.end(), bytes, bytes + rowBytes);
#else
        for (std::size_t x = 0; x < pixels; ++x)
            put32(out, line[x]);
#endif
    }
    return out;
}

} // namespace gdi
