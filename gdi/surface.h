#pragma once
// The drawing surface: a fixed-size grid of 32-bit pixels.

#include <cstdint>
#include <vector>

namespace gdi {

// A device pixel, 0x00RRGGBB (blue in the lowest byte, the top byte always 0):
// the byte order of a 32-bit BMP row and of Qt's RGB32 images. Colours come
// from pixelFromColor and setPixel clears the top byte, so on a little-endian
// host each row of the surface is a row of the BMP file as it stands.
using Pixel = std::uint32_t;

constexpr Pixel kWhite = 0x00FFFFFF;

// A colour value as the application sees it: 0x00BBGGRR (red in the lowest byte).
inline Pixel pixelFromColor(std::uint32_t color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// Left and top included, right and bottom excluded. Empty when right <= left
// or bottom <= top.
struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// Smallest rectangle holding both; an empty one adds nothing.
Rect unite(const Rect& a, const Rect& b);

class Surface {
public:
    // A white surface. Width and height must not be negative.
    Surface(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // Unchecked: (x, y) must lie inside the surface.
    Pixel pixel(std::int32_t x, std::int32_t y) const { return pixels_[index(x, y)]; }
    // Keeps the top byte 0 whatever `p` holds, so the rows are ready for a file.
    void setPixel(std::int32_t x, std::int32_t y, Pixel p) {
        pixels_[index(x, y)] = p & 0x00FFFFFFu;
    }

    Pixel* row(std::int32_t y) { return pixels_.data() + index(0, y); }
    const Pixel* row(std::int32_t y) const { return pixels_.data() + index(0, y); }
    const Pixel* data() const { return pixels_.data(); }
    // Bytes from one row to the next.
    std::int32_t stride() const { return width_ * 4; }

private:
    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    std::int32_t width_;
    std::int32_t height_;
    std::vector<Pixel> pixels_;
};

} // namespace gdi
