#pragma once
// The drawing surface: a fixed-size grid of 32-bit pixels.

#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {

// A device pixel, 0xFFRRGGBB: blue in the lowest byte, as in a 32-bit BMP
// row, and the top byte 0xFF, as Qt's RGB32 images must have it (a
// compositor that blends by alpha shows a 0 there as see-through). The BMP
// file writes 0 in its place.
using Pixel = std::uint32_t;

constexpr Pixel kWhite = 0xFFFFFFFF;
constexpr Pixel kBlack = 0xFF000000;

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

// The pixels an operation changed, as a few rectangles that may overlap:
// every changed pixel lies in one of them. An outline comes as its edges,
// not as the box they enclose, so whoever shows the surface repaints only
// those.
class Changes {
public:
    Changes() = default;
    Changes(const Rect& r) { add(r); } // implicit: one rectangle is a change too

    // An empty rectangle adds nothing.
    void add(const Rect& r) {
        if (!r.empty())
            rects_.push_back(r);
    }
    void add(const Changes& c) { rects_.insert(rects_.end(), c.rects_.begin(), c.rects_.end()); }

    bool empty() const { return rects_.empty(); }
    // The smallest rectangle holding them all.
    Rect bounds() const;
    std::vector<Rect>::const_iterator begin() const { return rects_.begin(); }
    std::vector<Rect>::const_iterator end() const { return rects_.end(); }

private:
    std::vector<Rect> rects_;
};

// Rows that were never written are white without being stored: their memory
// is claimed but not touched until a row is first written, so a fresh
// surface costs neither the time to fill it nor resident memory. Reading
// never writes; a writer gets its rows stored, white where they were blank.
class Surface {
public:
    // A white surface. Width and height must not be negative.
    Surface(std::int32_t width, std::int32_t height);
    Surface(const Surface& other);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface other) noexcept;
    ~Surface() = default;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // Unchecked: (x, y) must lie inside the surface.
    Pixel pixel(std::int32_t x, std::int32_t y) const { return row(y)[x]; }

    // A row to write to (stored from here on), or to read.
    Pixel* row(std::int32_t y) {
        if (!stored_[static_cast<std::size_t>(y)])
            storeRows(y, y + 1);
        return at(y);
    }
    const Pixel* row(std::int32_t y) const {
        return stored_[static_cast<std::size_t>(y)] ? at(y) : white_.data();
    }
    // Stores rows top to bottom - 1 for writing, so that a pointer from row()
    // may step from one to the next by width() pixels.
    void storeRows(std::int32_t top, std::int32_t bottom);
    // Sets every pixel of rows top to bottom - 1 to `p`; with white they are
    // blank again.
    void fillRows(std::int32_t top, std::int32_t bottom, Pixel p);
    // Whether row y holds pixels of its own; one that does not is all white,
    // and what its storage holds means nothing.
    bool stored(std::int32_t y) const { return stored_[static_cast<std::size_t>(y)] != 0; }
    // Bytes from one row to the next.
    std::int32_t stride() const { return width_ * 4; }

private:
    struct Free {
        void operator()(Pixel* p) const;
    };

    Pixel* at(std::int32_t y) const {
        return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<Pixel[], Free> pixels_;
    std::vector<std::uint8_t> stored_; // a byte a row, 1 where stored
    std::vector<Pixel> white_;         // what every blank row reads as
};

// Sets the pixels of `r` that lie on the surface to `color` and returns them
// (empty when there are none); reversed corners fill nothing. Whole rows
// filled white are blank again.
Rect fillRect(Surface& s, const Rect& r, Pixel color);

} // namespace gdi
