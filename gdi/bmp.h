#pragma once
// The Windows BMP file of a surface.

#include "gdi/surface.h"

#include <cstdint>
#include <vector>

namespace gdi {

// The whole file: the 14-byte file header, the 40-byte information header and
// the pixel rows at 32 bits per pixel, bottom row first, with no colour table
// and no compression. Throws std::length_error for a surface too large for the
// format's 32-bit sizes.
std::vector<std::uint8_t> encodeBmp(const Surface& s);

} // namespace gdi
