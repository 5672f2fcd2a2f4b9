// The ellipse outline is Zingl's integer ellipse-in-rectangle walk over the
// box without its right column and bottom row, one quarter mirrored into the
// four corners, as the device draws it: a step in x is decided by the test
// 2e >= dx alone (the published walk adds a second test), and the walk stops
// when it passes the middle column, with no extra pixels for the tips of very
// flat ellipses.
//
// Every decision of the walk is the sign of a quadratic in the current point,
// so where the outline crosses a row or column can be computed directly. Each
// quarter starts walking where it enters the surface and stops where it leaves
// it: the cost follows the surface, not the box.

#include "gdi/exact.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gdi {

namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

// Beyond any point of the walk.
constexpr i64 kNever = std::numeric_limits<i64>::max() / 4;

i64 abs64(i64 v) {
    return v < 0 ? -v : v;
}

// The smallest k in [0, n] for which `holds` is true, when it is false up to
// some k and true from there on, and true at n. Looks around `guess` first and
// widens the search by doubling, so a good guess costs a step or two and a bad
// one only a logarithm.
template <class Holds> i64 firstHolding(i64 guess, i64 n, Holds holds) {
    guess = std::clamp<i64>(guess, 0, n);
    i64 lo, hi; // holds(hi); lo < 0 or !holds(lo)
    if (holds(guess)) {
        hi = guess;
        i64 step = 1;
        for (lo = hi - step; lo >= 0 && holds(lo); lo = hi - step) {
            hi = lo;
            step *= 2;
        }
        lo = std::max<i64>(lo, -1);
    } else {
        lo = guess;
        i64 step = 1;
        for (hi = lo + step; hi < n && !holds(hi); hi = lo + step) {
            lo = hi;
            step *= 2;
        }
        hi = std::min(hi, n);
    }
    while (hi - lo > 1) {
        const i64 mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

// One quarter of the walk in doubled coordinates about the box's centre:
// u = 2x - (left + right') runs from -a (the side tip) towards the middle
// column, v = 2y - (top + bottom') from b & 1 (the middle row) towards b (the
// top or bottom tip), where right' and bottom' are the last column and row and
// a, b the box's width and height less one. With
//     F(u, v) = b^2 u^2 + a^2 v^2 - a^2 b^2
// (negative inside the ellipse), the walk at (u, v) steps along v when
// F(u + 2, v + 1) <= -a^2 and across u when F(u + 1, v + 2) >= -b^2: Zingl's
// tests 2e <= dy and 2e >= dx, with e = F(u + 2, v + 2).
class Quarter {
public:
    Quarter(u64 a, u64 b)
        : a_(a), b_(b), a2_(a * a), b2_(b * b), firstV_(static_cast<i64>(b & 1)),
          lastU_(-static_cast<i64>(a & 1)) {}

    i64 a() const { return static_cast<i64>(a_); }
    i64 b() const { return static_cast<i64>(b_); }
    i64 firstU() const { return -a(); }
    i64 firstV() const { return firstV_; }
    i64 lastU() const { return lastU_; } // the middle column: the walk ends past it

    // The decision to step across at a point of the walk (u <= lastU, v <= b).
    bool stepsAcross(i64 u, i64 v) const {
        const i128 room = static_cast<i128>(b2_) - static_cast<i128>(v + 2) * (v + 2);
        if (room < 0)
            return true;
        const u64 off = static_cast<u64>(abs64(u + 1));
        const u64 w = off * off + 1; // below 2^64: |u + 1| < a
        return mul128(b2_, w) >= mul128(a2_, static_cast<u64>(room));
    }

    // The last u of row v when the walk reaches that row, or beyond lastU when
    // the walk ends in it. Either the row ends where the walk first steps
    // along, or the row is a single point that the walk reached across: the
    // first u where the previous row stopped stepping across.
    i64 rowEnd(i64 v) const {
        const i64 along = firstAlong(v);
        return v == firstV_ ? along : std::max(along, firstNotAcross(v - 2));
    }
    // The first u of row v, beyond lastU when the walk never reaches it.
    i64 rowStart(i64 v) const {
        if (v <= firstV_)
            return firstU();
        const i64 before = rowEnd(v - 2);
        if (before > lastU_)
            return kNever;
        return before + (stepsAcross(before, v - 2) ? 2 : 0);
    }

    // The first row whose walk reaches column u (firstU < u <= lastU).
    i64 rowReaching(i64 u) const {
        const i64 n = (b() - firstV_) / 2 + 1; // past the tip every row "reaches"
        const i64 guess = (firstAcross(u - 2) - firstV_) / 2;
        return firstV_ +
               2 * firstHolding(guess, n, [&](i64 k) { return rowEnd(firstV_ + 2 * k) >= u; });
    }
    // Zingl's error terms at a point of the walk. Far from the curve F needs
    // 128 unsigned bits, but on the walk it is small (about b^2 |u| + a^2 v),
    // so the wrapped difference is exact.
    i128 error(i64 u, i64 v) const {
        const u64 bu = b_ * static_cast<u64>(abs64(u + 2));
        const u64 av = a_ * static_cast<u64>(v + 2);
        const u64 ab = a_ * b_;
        return static_cast<i128>(mul128(bu, bu) + mul128(av, av) - mul128(ab, ab));
    }
    i128 acrossTerm(i64 u) const { return 4 * static_cast<i128>(b2_) * (u + 1); }
    i128 alongTerm(i64 v) const { return 4 * static_cast<i128>(a2_) * (v + 1); }
    i128 acrossGrowth() const { return 8 * static_cast<i128>(b2_); }
    i128 alongGrowth() const { return 8 * static_cast<i128>(a2_); }

private:
    // The smallest u of the quarter's parity that is >= u.
    i64 parityUp(i64 u) const { return ((u ^ a()) & 1) ? u + 1 : u; }

    // The first u at which row v steps along: b |u + 2| <= a sqrt(room).
    i64 firstAlong(i64 v) const {
        const i128 room = static_cast<i128>(b2_) - static_cast<i128>(v + 1) * (v + 1) - 1;
        if (room < 0)
            return kNever;
        const i64 m = static_cast<i64>(isqrt(mul128(a2_, static_cast<u64>(room))) / b_);
        const i64 u = parityUp(-m - 2);
        return u > m - 2 ? kNever : std::max(u, firstU());
    }
    // The first u at which row v no longer steps across:
    // b^2 (u + 1)^2 < a^2 (b^2 - (v + 2)^2) - b^2.
    i64 firstNotAcross(i64 v) const {
        const i128 room = static_cast<i128>(b2_) - static_cast<i128>(v + 2) * (v + 2);
        if (room <= 0)
            return kNever;
        const u128 rhs = mul128(a2_, static_cast<u64>(room));
        if (rhs <= b2_)
            return kNever;
        const i64 m = static_cast<i64>(isqrt(rhs - b2_ - 1) / b_);
        const i64 u = parityUp(-m - 1);
        return u > m - 1 ? kNever : std::max(u, firstU());
    }
    // The first v at which column u steps across; only a guess for rowReaching.
    i64 firstAcross(i64 u) const {
        if (u < firstU())
            return firstV_;
        const i128 room = static_cast<i128>(a2_) - 1 - static_cast<i128>(u + 1) * (u + 1);
        if (room <= 0)
            return firstV_;
        const u128 rhs = mul128(b2_, static_cast<u64>(room));
        u64 root = isqrt(rhs);
        if (mul128(root, root) < rhs)
            ++root;
        return std::max<i64>(static_cast<i64>((root + a_ - 1) / a_) - 2, firstV_);
    }

    u64 a_, b_, a2_, b2_;
    i64 firstV_, lastU_;
};

struct Box {
    i64 left, top, right, bottom; // inclusive
};

// One axis of a quarter's mirror image: the walk's offset t from the middle
// (u or v) is the pixel first + (t + d) / 2, or last - (t + d) / 2 when the
// image is mirrored, where d is the box's extent less one (a or b).
struct Axis {
    i64 first, last, d;
    bool mirrored;

    i64 pixel(i64 t) const { return mirrored ? last - (t + d) / 2 : first + (t + d) / 2; }
    i64 step() const { return mirrored ? -1 : 1; }
    // The offsets whose pixels lie in [0, size).
    i64 lowest(i64 size) const { return mirrored ? 2 * (last - size + 1) - d : -2 * first - d; }
    i64 highest(i64 size) const { return mirrored ? 2 * last - d : 2 * (size - 1 - first) - d; }
};

// Draws the part of one quarter's image that lies on the surface; adds what
// changed to `changed`: the walk cut into short pieces, so that the
// rectangles follow the curve instead of filling its corner.
void walkQuarter(Surface& s, const Quarter& q, const Axis& ax, const Axis& ay, Pixel pen,
                 Changes& changed) {
    const i64 uLo = std::max(ax.lowest(s.width()), q.firstU());
    const i64 uHi = std::min(ax.highest(s.width()), q.lastU());
    const i64 vLo = std::max(ay.lowest(s.height()), q.firstV()), vHi = ay.highest(s.height());
    if (uLo > uHi || vLo > vHi)
        return;
    // Where the walk enters the window: the later of where it reaches its
    // first column and where it reaches its first row.
    const i64 startOfRow = q.rowStart(vLo);
    if (startOfRow > q.lastU())
        return;
    i64 u = std::max(uLo, startOfRow);
    i64 v = uLo > q.firstU() ? std::max(vLo, q.rowReaching(uLo)) : vLo;
    if (u > uHi || v > vHi)
        return;

    const i64 dx = ax.step(), dy = ay.step();
    i64 x = ax.pixel(u), y = ay.pixel(v);
    // The walk moves one way along each axis, so a piece's rectangle is the
    // one its first and last pixels span. Some eight pieces to a quarter.
    const i64 piece = std::max<i64>(8, (uHi - uLo + std::min(vHi, q.b()) - vLo) / 16);
    const auto add = [&changed](i64 x0, i64 y0, i64 x1, i64 y1) {
        changed.add({static_cast<std::int32_t>(std::min(x0, x1)),
                     static_cast<std::int32_t>(std::min(y0, y1)),
                     static_cast<std::int32_t>(std::max(x0, x1) + 1),
                     static_cast<std::int32_t>(std::max(y0, y1) + 1)});
    };
    i64 x0 = x, y0 = y, drawn = 0;

    i128 err = q.error(u, v);
    i128 across = q.acrossTerm(u), along = q.alongTerm(v);
    const i128 acrossGrowth = q.acrossGrowth(), alongGrowth = q.alongGrowth();
    // The row is fetched again only when the walk moves to another.
    Pixel* row = s.row(static_cast<std::int32_t>(y));
    for (;;) {
        row[x] = pen;
        const bool stepAlong = 2 * err <= along, stepAcross = 2 * err >= across;
        // Standing still would draw nothing new; past the window nothing is seen.
        if ((!stepAlong && !stepAcross) || (stepAlong && v + 2 > vHi) ||
            (stepAcross && u + 2 > uHi))
            break;
        const bool pieceEnds = ++drawn == piece;
        if (pieceEnds)
            add(x0, y0, x, y);
        if (stepAlong) {
            v += 2;
            y += dy;
            row = s.row(static_cast<std::int32_t>(y));
            along += alongGrowth;
            err += along;
        }
        if (stepAcross) {
            u += 2;
            x += dx;
            across += acrossGrowth;
            err += across;
        }
        if (pieceEnds) {
            x0 = x;
            y0 = y;
            drawn = 0;
        }
    }
    add(x0, y0, x, y);
}

// The pixels strictly between the left and right outline of each row.
Rect fillInterior(Surface& s, const Quarter& q, const Box& box, Pixel fill) {
    const i64 yFirst = std::max<i64>(box.top, 0), yLast = std::min<i64>(box.bottom, s.height() - 1);
    Rect changed;
    for (i64 y = yFirst; y <= yLast; ++y) {
        // Past the rows the walk reaches, the row's end lies at or past the
        // middle, which leaves no interior.
        const i64 v = abs64(2 * (y - box.top) - q.b());
        const i64 end = (std::min(q.rowEnd(v), q.lastU()) + q.a()) / 2;
        const i64 from = std::max<i64>(box.left + end + 1, 0);
        const i64 to = std::min<i64>(box.right - end, s.width()); // exclusive
        if (from >= to)
            continue;
        Pixel* row = s.row(static_cast<std::int32_t>(y));
        std::fill(row + from, row + to, fill);
        changed = unite(changed, {static_cast<std::int32_t>(from), static_cast<std::int32_t>(y),
                                  static_cast<std::int32_t>(to), static_cast<std::int32_t>(y + 1)});
    }
    return changed;
}

} // namespace

Changes drawEllipse(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    Pixel pen, std::optional<Pixel> fill) {
    const i64 left = std::min(x1, x2), right = std::max(x1, x2);
    const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right - left <= 2 || bottom - top <= 2)
        return drawRectangle(s, x1, y1, x2, y2, pen, fill);

    // The last column and row are not part of the box.
    const Box box{left, top, right - 1, bottom - 1};
    const Quarter q(static_cast<u64>(box.right - box.left), static_cast<u64>(box.bottom - box.top));
    Changes changed;
    if (fill)
        changed.add(fillInterior(s, q, box, *fill));

    if (s.width() == 0 || s.height() == 0)
        return changed;
    for (const bool mirrorX : {false, true})
        for (const bool mirrorY : {false, true}) {
            const Axis ax{box.left, box.right, q.a(), mirrorX};
            const Axis ay{box.top, box.bottom, q.b(), mirrorY};
            walkQuarter(s, q, ax, ay, pen, changed);
        }
    return changed;
}

} // namespace gdi
