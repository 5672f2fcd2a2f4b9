#include "rtl/sysutils.h"

#include <cstddef>

namespace rtl {

namespace {

[[noreturn]] void notAnInteger(const String& text) {
    throw EConvertError("'" + text + "' is not a valid integer value", {{1, 1 + text.size()}});
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 32-bit pattern read as two's complement, without relying on how the
// compiler narrows an unsigned value that does not fit.
std::int32_t fromPattern(std::uint32_t bits) {
    if (bits <= 0x7FFFFFFFu)
        return static_cast<std::int32_t>(bits);
    return static_cast<std::int32_t>(bits - 0x80000000u) - 0x7FFFFFFF - 1;
}

} // namespace

String IntToStr(std::int32_t value) {
    return std::to_string(value);
}

std::int32_t StrToInt(const String& text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        notAnInteger(text);

    // Accumulated as a magnitude; the sign is applied modulo 2^32 at the end,
    // so -$80000000 and -2147483648 need no wider type.
    std::uint32_t value = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0 || value > 0x0FFFFFFFu) // a ninth significant digit
                notAnInteger(text);
            value = value * 16u + static_cast<std::uint32_t>(d);
        }
    } else {
        const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        for (; i < n; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                notAnInteger(text);
            const auto d = static_cast<std::uint32_t>(c - '0');
            if (value > (limit - d) / 10u)
                notAnInteger(text);
            value = value * 10u + d;
        }
    }
    return fromPattern(negative ? 0u - value : value);
}

} // namespace rtl
