#include "gdi/exact.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cstddef>

namespace gdi {

namespace {

// Division rounding down or up; the divisor is positive.
i128 floorDiv(i128 n, i128 d) {
    i128 q = n / d;
    if (n % d < 0)
        --q;
    return q;
}
i128 ceilDiv(i128 n, i128 d) {
    return -floorDiv(-n, d);
}

// One axis of a line: where it starts, how far it goes (signed) and how many
// pixels the surface has along it.
struct Axis {
    std::int64_t start;
    std::int64_t delta;
    std::int32_t size;

    std::int64_t sign() const { return delta < 0 ? -1 : 1; }
    std::int64_t length() const { return delta < 0 ? -delta : delta; }
    // The range of offsets k (in the direction of travel) for which
    // start + sign * k lies on the surface.
    std::int64_t firstOnSurface() const { return delta < 0 ? start - (size - 1) : -start; }
    std::int64_t lastOnSurface() const { return delta < 0 ? start : size - 1 - start; }
};

// The midpoint line walks the major axis one pixel a step. At step i the
// minor offset is i * minor / major rounded to the nearest integer, a tie
// going to the smaller minor coordinate whatever the direction:
//   m(i) = floor((2 * i * minor + major - bias) / (2 * major)),
// with bias 1 when the minor axis runs forward and 0 when it runs backward.
// Both the steps inside the surface and m at the first of them follow from
// that formula by exact division, so only the steps on the surface are walked.
Changes walk(Surface& s, const Axis& a, const Axis& b, bool xMajor, Pixel pen) {
    const i128 D = a.length(), d = b.length();
    const i128 bias = b.delta > 0 ? 1 : 0;

    // Steps whose major coordinate is on the surface, within the line (its
    // end point excluded).
    i128 first = std::max<i128>(0, a.firstOnSurface());
    i128 last = std::min<i128>(D - 1, a.lastOnSurface());
    // Steps whose minor coordinate is on the surface: m is non-decreasing, so
    // they form one run, found from lo <= m(i) <= hi.
    const i128 lo = b.firstOnSurface(), hi = b.lastOnSurface();
    if (d == 0) {
        if (lo > 0 || hi < 0)
            return {};
    } else {
        first = std::max(first, ceilDiv(2 * D * lo - D + bias, 2 * d));
        last = std::min(last, floorDiv(2 * D * (hi + 1) - D + bias - 1, 2 * d));
    }
    if (first > last)
        return {};

    const i128 num = 2 * first * d + D - bias;
    auto m = static_cast<std::int64_t>(num / (2 * D));
    auto rem = static_cast<std::int64_t>(num % (2 * D));
    const auto twoMajor = static_cast<std::int64_t>(2 * D);
    const auto twoMinor = static_cast<std::int64_t>(2 * d);
    const auto steps = static_cast<std::int64_t>(last - first);

    const std::int64_t a0 = a.start + a.sign() * static_cast<std::int64_t>(first);
    const std::int64_t b0 = b.start + b.sign() * m;
    const auto x0 = static_cast<std::int32_t>(xMajor ? a0 : b0);
    const auto y0 = static_cast<std::int32_t>(xMajor ? b0 : a0);
    const std::ptrdiff_t across = s.width();
    const std::ptrdiff_t stepMajor = a.sign() * (xMajor ? 1 : across);
    const std::ptrdiff_t stepMinor = b.sign() * (xMajor ? across : 1);

    // The pixels from step i0 (minor offset m0) to step i1 (m1).
    const auto span = [&](std::int64_t i0, std::int64_t m0, std::int64_t i1, std::int64_t m1) {
        const std::int64_t ax0 = a0 + a.sign() * i0, ax1 = a0 + a.sign() * i1;
        const std::int64_t bx0 = b.start + b.sign() * m0, bx1 = b.start + b.sign() * m1;
        const auto xa = static_cast<std::int32_t>(xMajor ? ax0 : bx0);
        const auto xb = static_cast<std::int32_t>(xMajor ? ax1 : bx1);
        const auto ya = static_cast<std::int32_t>(xMajor ? bx0 : ax0);
        const auto yb = static_cast<std::int32_t>(xMajor ? bx1 : ax1);
        return Rect{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1, std::max(ya, yb) + 1};
    };
    // A slanted line is reported in some sixteen pieces, each the rectangle
    // its ends span, so that they follow the line instead of filling its box.
    const std::int64_t piece = d == 0 ? steps + 1 : std::max<std::int64_t>(16, steps / 16 + 1);
    Changes changed;
    std::int64_t from = 0, mFrom = m; // the current piece's first step

    // The walk steps from row to row by pointer: each row it crosses is
    // stored first. They run from y0 to the row of the last step.
    const auto mLast = static_cast<std::int64_t>((2 * last * d + D - bias) / (2 * D));
    const std::int64_t aLast = a.start + a.sign() * static_cast<std::int64_t>(last);
    const std::int64_t bLast = b.start + b.sign() * mLast;
    const auto yLast = static_cast<std::int32_t>(xMajor ? bLast : aLast);
    s.storeRows(std::min(y0, yLast), std::max(y0, yLast) + 1);
    Pixel* p = s.row(y0) + x0;
    for (std::int64_t i = 0;; ++i) {
        *p = pen;
        if (i == steps)
            break;
        if (i - from + 1 == piece) {
            changed.add(span(from, mFrom, i, m));
            from = i + 1;
        }
        p += stepMajor;
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            p += stepMinor;
            ++m;
        }
        if (from == i + 1)
            mFrom = m;
    }
    changed.add(span(from, mFrom, steps, m));
    return changed;
}

} // namespace

Changes drawLine(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 Pixel pen) {
    const Axis x{x1, std::int64_t{x2} - x1, s.width()};
    const Axis y{y1, std::int64_t{y2} - y1, s.height()};
    if ((x.delta == 0 && y.delta == 0) || s.width() == 0 || s.height() == 0)
        return {};
    return x.length() >= y.length() ? walk(s, x, y, true, pen) : walk(s, y, x, false, pen);
}

} // namespace gdi
