#include "gdi/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace gdi {

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect Changes::bounds() const {
    Rect all;
    for (const Rect& r : rects_)
        all = unite(all, r);
    return all;
}

void Surface::Free::operator()(Pixel* p) const {
    std::free(p);
}

// calloc rather than a vector: a large block comes as pages nobody has
// touched yet, and none is touched until its rows are written.
Surface::Surface(std::int32_t width, std::int32_t height)
    : width_(width), height_(height), pixels_(nullptr),
      white_(static_cast<std::size_t>(std::max(width, 0)), kWhite) {
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative surface size");
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > 0) {
        pixels_.reset(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
        if (!pixels_)
            throw std::bad_alloc();
    }
    stored_.assign(static_cast<std::size_t>(height), 0);
}

// Only the stored rows are copied; the copy's blank rows stay untouched.
Surface::Surface(const Surface& other) : Surface(other.width_, other.height_) {
    for (std::int32_t y = 0; y < height_; ++y)
        if (other.stored(y)) {
            std::copy(other.at(y), other.at(y) + width_, at(y));
            stored_[static_cast<std::size_t>(y)] = 1;
        }
}

// The moved-from surface is left empty, 0 x 0.
Surface::Surface(Surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)), stored_(std::move(other.stored_)),
      white_(std::move(other.white_)) {}

Surface& Surface::operator=(Surface other) noexcept {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(pixels_, other.pixels_);
    std::swap(stored_, other.stored_);
    std::swap(white_, other.white_);
    return *this;
}

Rect fillRect(Surface& s, const Rect& r, Pixel color) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, s.width()),
                 std::min(r.bottom, s.height())};
    if (c.empty())
        return {};
    // Whole rows need no white pass first, and white ones are left blank.
    if (c.left == 0 && c.right == s.width()) {
        s.fillRows(c.top, c.bottom, color);
        return c;
    }
    for (std::int32_t y = c.top; y < c.bottom; ++y) {
        Pixel* row = s.row(y);
        std::fill(row + c.left, row + c.right, color);
    }
    return c;
}

void Surface::storeRows(std::int32_t top, std::int32_t bottom) {
    // Most rows a figure crosses are stored already: find the blank ones
    // a block at a time.
    std::uint8_t* const flags = stored_.data();
    for (std::int32_t y = top; y < bottom; ++y) {
        const void* blank = std::memchr(flags + y, 0, static_cast<std::size_t>(bottom - y));
        if (!blank)
            return;
        y = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(blank) - flags);
        std::fill(at(y), at(y) + width_, kWhite);
        flags[y] = 1;
    }
}

void Surface::fillRows(std::int32_t top, std::int32_t bottom, Pixel p) {
    for (std::int32_t y = top; y < bottom; ++y) {
        if (p != kWhite)
            std::fill(at(y), at(y) + width_, p);
        stored_[static_cast<std::size_t>(y)] = p != kWhite ? 1 : 0;
    }
}

} // namespace gdi
