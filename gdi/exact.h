#pragma once
// Exact integer helpers for figures whose error terms outgrow 64 bits: with
// 32-bit coordinates a product of two squared extents needs up to 128 bits.

#include <cstdint>
#include <limits>

namespace gdi {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

// Product of two 64-bit values; never overflows.
inline u128 mul128(std::uint64_t x, std::uint64_t y) {
    return static_cast<u128>(x) * y;
}

// floor(sqrt(n)), exact for every n. The floating-point root is only a
// first guess (within a step or two with a 64-bit mantissa); the answer is
// settled by integer comparisons.
inline std::uint64_t isqrt(u128 n) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (n == 0)
        return 0;
    const long double guess = __builtin_sqrtl(static_cast<long double>(n));
    std::uint64_t r = guess >= 18446744073709551615.0L ? kMax : static_cast<std::uint64_t>(guess);
    while (mul128(r, r) > n)
        --r;
    while (r < kMax && mul128(r + 1, r + 1) <= n)
        ++r;
    return r;
}

} // namespace gdi
