#pragma once
// The drawing primitives, with the device's pixel conventions:
// - a box (x1, y1, x2, y2) covers the columns min..max-1 and rows min..max-1;
//   a rectangle's or an ellipse's reversed corners draw as the normalised
//   box, while a fill with reversed corners fills nothing;
// - a line sets every pixel from its start up to, not including, its end;
// - anything outside the surface is clipped away, and clipping changes no
//   pixel that lies inside it.
// Any 32-bit coordinates are accepted; the cost is bounded by the surface,
// not by the figure. Each returns the pixels it may have changed (within the
// surface; empty when it changed none): a fill as one rectangle, a line and
// a figure's outline as a few that follow them.

#include "gdi/surface.h"

#include <cstdint>
#include <optional>

namespace gdi {

Changes drawLine(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 Pixel pen);

// A figure in a box (x1, y1, x2, y2), its corners as given: its outline with
// the pen, its interior with `fill` when given, untouched otherwise.
using Figure = Changes (*)(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                           std::int32_t y2, Pixel pen, std::optional<Pixel> fill);

Changes drawRectangle(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, Pixel pen, std::optional<Pixel> fill);

Changes drawEllipse(Surface& s, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    Pixel pen, std::optional<Pixel> fill);

} // namespace gdi
